#include "records/player_file.h"

#include "base/calendar.h"
#include "base/errors.h"
#include "records/player_store.h"
#include "records/record_codec.h"

namespace {

// A record number below 1: no record has been loaded to write back.
constexpr int kBadRecordNumber = 63;
constexpr int kFileNotFound = 53;

// Number of the first record of the open player file whose name is `key`,
// or 0.
int FindPlayer(const DiskFile& dat, std::string_view key) {
  int found = 0;
  ScanPlayers(dat, [&](int number, ByteView record) {
    if (PlayerNameIs(record, key)) found = number;
    return found == 0;
  });
  return found;
}

// The open player file and the champion file's date as they are now. Read
// before anything is written, so that a refused champion file lets the
// group run again from the start.
RecordSource SourceOf(const RecordFiles& files, const DiskFile& dat) {
  auto champion = ChampionFromFile(ReadChampionBytes(files));
  return {dat.Identity(), champion ? champion->ChampDate : std::string()};
}

// The record as the load wrote it and where: what the saves compare with.
void NoteLoaded(CallerRecord& player, const RecordSource& source) {
  player.Stored = static_cast<const PlayerRecord&>(player);
  player.Source = source;
}

// `now` with each field that this call changed (`mine` differs from
// `stored`) taken from `mine`: whatever another call or the roll-over wrote
// meanwhile into the other fields stays.
PlayerRecord WithChanges(PlayerRecord now, const PlayerRecord& mine, const PlayerRecord& stored) {
  auto take = [](auto& field, const auto& ours, const auto& before) {
    if (ours != before) field = ours;
  };
  take(now.PlayerName, mine.PlayerName, stored.PlayerName);
  take(now.MonthScore, mine.MonthScore, stored.MonthScore);
  take(now.ReservedDay0, mine.ReservedDay0, stored.ReservedDay0);
  for (std::size_t day = 0; day < now.DayScore.size(); ++day)
    take(now.DayScore[day], mine.DayScore[day], stored.DayScore[day]);
  take(now.LastVisit, mine.LastVisit, stored.LastVisit);
  take(now.GamesPlayed, mine.GamesPlayed, stored.GamesPlayed);
  take(now.SpareA, mine.SpareA, stored.SpareA);
  take(now.GamesLeft, mine.GamesLeft, stored.GamesLeft);
  take(now.SpareB, mine.SpareB, stored.SpareB);
  take(now.PlayRecord, mine.PlayRecord, stored.PlayRecord);
  return now;
}

// The player file opened Exclusive for a save; none when it is gone.
std::unique_ptr<DiskFile> OpenToSave(const RecordFiles& files) {
  try {
    return files.Open(files.PlayerFile(), OpenMode::ReadWrite, Access::Exclusive);
  } catch (const DoorError& e) {
    if (e.Number() == kFileNotFound) return nullptr;
    throw;
  }
}

// The caller's record as it is now in the open player file; empty when the
// file is not the one it was loaded from or the record there is not the
// caller's.
Bytes CallersRecordNow(const RecordFiles& files, const DiskFile& dat, const CallerRecord& player) {
  RecordSource now = SourceOf(files, dat);
  if (now.playerFile != player.Source.playerFile || now.champDate != player.Source.champDate) return {};
  Bytes record = ReadPlayerBytes(dat, player.RecordNumber);
  if (record.empty() || !PlayerNameIs(record, NameKey(player.PlayerName))) return {};
  return record;
}

// What a load looks for and gives.
struct LoadRequest {
  std::string key;  // the caller's name as records compare it
  const std::string& userName;
  const std::string& today;
  int gamesPerDay;
};

// The caller's allowance for today and the record as this call begins.
PlayerLoad BeginCall(const LoadRequest& ask, PlayerRecord rec, int number, bool found) {
  PlayerLoad load;
  if (found && rec.LastVisit == ask.today) {
    load.mayPlay = rec.GamesLeft > 0;
    load.gamesLeft = rec.GamesLeft;
  } else {
    rec.GamesLeft = static_cast<std::int16_t>(ask.gamesPerDay);
    load.mayPlay = true;
    load.gamesLeft = ask.gamesPerDay;
  }
  load.previousVisit = rec.LastVisit;
  rec.LastVisit = ask.today;
  static_cast<PlayerRecord&>(load.player) = std::move(rec);
  load.player.RecordNumber = number;
  load.player.ScoreDay = DayOfDate(ask.today);
  return load;
}

// Finds the caller among the records already there (Shared open); true
// when found and written back.
bool LoadKnownPlayer(const RecordFiles& files, const LoadRequest& ask, PlayerLoad& load) {
  auto dat = files.Open(files.PlayerFile(), OpenMode::ReadWriteCreate, Access::Shared);
  RecordSource source = SourceOf(files, *dat);
  int number = FindPlayer(*dat, ask.key);
  if (number == 0) return false;
  load = BeginCall(ask, DecodePlayer(ReadPlayerBytes(*dat, number)), number, true);
  dat->WriteAt(PlayerOffset(number), EncodePlayer(load.player));
  dat->Close();
  NoteLoaded(load.player, source);
  return true;
}

// Adds the caller after the last record. The file is opened Exclusive and
// counted again, so two nodes adding players at once never take the same
// record number (and a node that added this very name meanwhile is found).
void AddOrLoadPlayer(const RecordFiles& files, const LoadRequest& ask, PlayerLoad& load) {
  auto dat = files.Open(files.PlayerFile(), OpenMode::ReadWriteCreate, Access::Exclusive);
  RecordSource source = SourceOf(files, *dat);
  int number = FindPlayer(*dat, ask.key);
  bool found = number > 0;
  PlayerRecord rec =
      found ? DecodePlayer(ReadPlayerBytes(*dat, number)) : NewPlayerRecord(ask.userName, ask.gamesPerDay);
  if (!found) number = PlayerCount(static_cast<std::size_t>(dat->Size())) + 1;
  load = BeginCall(ask, rec, number, found);
  dat->WriteAt(PlayerOffset(number), EncodePlayer(load.player));
  dat->Close();
  NoteLoaded(load.player, source);
}

}  // namespace

PlayerLoad LoadPlayer(const RecordFiles& files, const std::string& userName, const std::string& today,
                      int gamesPerDay) {
  const LoadRequest ask{std::string(NameKey(userName)), userName, today, gamesPerDay};
  PlayerLoad load;
  FileGroup(files, [&] {
    // Among several nodes a known caller is found under a shared lock, so
    // that only a new player's first call holds the file exclusively; a
    // single node finds or adds the caller in one pass.
    if (files.multiNode && LoadKnownPlayer(files, ask, load)) return;
    AddOrLoadPlayer(files, ask, load);
  });
  return load;
}

bool SavePlayer(const RecordFiles& files, CallerRecord& player) {
  if (player.RecordNumber < 1) throw DoorError(kBadRecordNumber, "no player record loaded");
  bool saved = false;
  FileGroup(files, [&] {
    saved = false;
    auto dat = OpenToSave(files);
    if (!dat) return;
    Bytes now = CallersRecordNow(files, *dat, player);
    if (now.empty()) return;
    PlayerRecord merged = WithChanges(DecodePlayer(now), player, player.Stored);
    dat->WriteAt(PlayerOffset(player.RecordNumber), EncodePlayer(merged));
    dat->Close();
    saved = true;
  });
  if (saved) player.Stored = static_cast<const PlayerRecord&>(player);
  return saved;
}

void UpdateBest(const RecordFiles& files, CallerRecord& player, ChampionRecord& champion) {
  if (!SavePlayer(files, player)) return;
  FileGroup(files, [&] {
    auto chp = files.Open(files.ChampionFile(), OpenMode::ReadWriteCreate, Access::Exclusive);
    // Compared with the record as it is now, not as this call first read
    // it: another node may have raised the best score meanwhile.
    if (auto current = ChampionFromFile(chp->ReadAll())) champion = *current;
    if (player.MonthScore > champion.BestScore) {
      champion.BestName = player.PlayerName;
      champion.BestScore = player.MonthScore;
    }
    chp->WriteAt(0, EncodeChampion(champion));
    chp->Close();
  });
}

void CreateChampionFile(const RecordFiles& files, const std::string& today, int day, ChampionRecord& champion) {
  FileGroup(files, [&] {
    auto chp = files.Open(files.ChampionFile(), OpenMode::ReadWriteCreate, Access::Exclusive);
    // Another node may have made the file between our look and this open.
    if (auto made = ChampionFromFile(chp->ReadAll())) {
      champion = *made;
      chp->Close();
      return;
    }
    DeleteDataFile(files, files.PlayerFile());
    ChampionRecord rec;
    rec.ChampName = "Nobody";
    rec.ChampDate = FirstOfMonth(today);
    rec.BestName = "Nobody";
    rec.MaintDayA = static_cast<std::int16_t>(day);
    chp->WriteAt(0, EncodeChampion(rec));
    chp->Close();
    champion = rec;
  });
}

std::int64_t HoldSlot(std::string_view userName) {
  // 64-bit FNV-1a.
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  constexpr std::uint64_t kSlots = std::uint64_t{1} << 62;
  std::uint64_t hash = kOffsetBasis;
  for (unsigned char c : NameKey(userName)) {
    hash ^= c;
    hash *= kPrime;
  }
  return static_cast<std::int64_t>(hash % kSlots);
}

std::unique_ptr<DiskHold> HoldPlayer(const RecordFiles& files, std::string_view userName) {
  return files.disk.Hold(files.HoldFile(), HoldSlot(userName));
}
