#include "records/player_file.h"

#include "base/calendar.h"
#include "base/errors.h"
#include "records/player_store.h"
#include "records/record_codec.h"

namespace {

// A record number below 1: no record has been loaded to write back.
constexpr int kBadRecordNumber = 63;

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
  int number = FindPlayer(*dat, ask.key);
  if (number == 0) return false;
  load = BeginCall(ask, DecodePlayer(ReadPlayerBytes(*dat, number)), number, true);
  dat->WriteAt(PlayerOffset(number), EncodePlayer(load.player));
  dat->Close();
  return true;
}

// Adds the caller after the last record. The file is opened Exclusive and
// counted again, so two nodes adding players at once never take the same
// record number (and a node that added this very name meanwhile is found).
void AddOrLoadPlayer(const RecordFiles& files, const LoadRequest& ask, PlayerLoad& load) {
  auto dat = files.Open(files.PlayerFile(), OpenMode::ReadWriteCreate, Access::Exclusive);
  int number = FindPlayer(*dat, ask.key);
  bool found = number > 0;
  PlayerRecord rec =
      found ? DecodePlayer(ReadPlayerBytes(*dat, number)) : NewPlayerRecord(ask.userName, ask.gamesPerDay);
  if (!found) number = PlayerCount(static_cast<std::size_t>(dat->Size())) + 1;
  load = BeginCall(ask, rec, number, found);
  dat->WriteAt(PlayerOffset(number), EncodePlayer(load.player));
  dat->Close();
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

void SavePlayer(const RecordFiles& files, const CallerRecord& player) {
  if (player.RecordNumber < 1) throw DoorError(kBadRecordNumber, "no player record loaded");
  Bytes bytes = EncodePlayer(player);
  FileGroup(files, [&] {
    auto dat = files.Open(files.PlayerFile(), OpenMode::ReadWriteCreate, Access::Shared);
    dat->WriteAt(PlayerOffset(player.RecordNumber), bytes);
    dat->Close();
  });
}

void UpdateBest(const RecordFiles& files, const CallerRecord& player, ChampionRecord& champion) {
  SavePlayer(files, player);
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
