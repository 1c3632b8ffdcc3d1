#include "call/player_file.h"

#include "base/calendar.h"
#include "base/errors.h"
#include "call/door_state.h"
#include "call/data_files.h"
#include "records/record_codec.h"

namespace {

// A record number below 1: no record has been loaded to write back.
constexpr int kBadRecordNumber = 63;

// Number of the first record of the open player file whose name is `key`,
// or 0.
int FindPlayer(const SharedFile& dat, std::string_view key) {
  int found = 0;
  ScanPlayers(dat, [&](int number, ByteView record) {
    if (PlayerNameIs(record, key)) found = number;
    return found == 0;
  });
  return found;
}

// The caller's allowance for today and the record as this call begins;
// fills CurrentPlayer from it.
PlayerRecord BeginCall(DoorState& st, PlayerRecord rec, int number, bool found, const std::string& today) {
  if (found && rec.LastVisit == today) {
    st.MayPlay = rec.GamesLeft > 0;
    st.GamesLeftThisCall = rec.GamesLeft;
  } else {
    rec.GamesLeft = static_cast<std::int16_t>(st.GamesPerDay);
    st.MayPlay = true;
    st.GamesLeftThisCall = st.GamesPerDay;
  }
  st.PreviousVisit = rec.LastVisit;
  rec.LastVisit = today;

  CallerRecord& c = st.CurrentPlayer;
  c = CallerRecord{};
  c.RecordNumber = number;
  c.Loaded = rec;
  c.PlayerName = rec.PlayerName;
  c.MonthScore = rec.MonthScore;
  c.ScoreDay = st.TodayNumber;
  c.TodayScore = rec.DayScore.at(static_cast<std::size_t>(c.ScoreDay - 1));
  c.LastVisit = rec.LastVisit;
  c.GamesPlayed = rec.GamesPlayed;
  c.SpareA = rec.SpareA;
  c.GamesLeft = rec.GamesLeft;
  c.SpareB = rec.SpareB;
  c.PlayRecord = rec.PlayRecord;
  return rec;
}

// Finds the caller among the records already there (Shared open); true
// when found and written back.
bool LoadKnownPlayer(DoorState& st, std::string_view key, const std::string& today) {
  SharedFile dat(PlayerFilePath(st), SharedFile::Mode::ReadWriteCreate, AccessFor(st, Access::Shared));
  int number = FindPlayer(dat, key);
  if (number == 0) return false;
  PlayerRecord rec = BeginCall(st, DecodePlayer(ReadPlayerBytes(dat, number)), number, true, today);
  dat.WriteAt(PlayerOffset(number), EncodePlayer(rec));
  dat.Close();
  return true;
}

// Adds the caller after the last record. The file is opened Exclusive and
// counted again, so two nodes adding players at once never take the same
// record number (and a node that added this very name meanwhile is found).
void AddOrLoadPlayer(DoorState& st, std::string_view key, const std::string& today) {
  SharedFile dat(PlayerFilePath(st), SharedFile::Mode::ReadWriteCreate, AccessFor(st, Access::Exclusive));
  int number = FindPlayer(dat, key);
  bool found = number > 0;
  PlayerRecord rec = found ? DecodePlayer(ReadPlayerBytes(dat, number)) : NewPlayerRecord(st.UserName, st.GamesPerDay);
  if (!found) number = PlayerCount(static_cast<std::size_t>(dat.Size())) + 1;
  rec = BeginCall(st, rec, number, found, today);
  dat.WriteAt(PlayerOffset(number), EncodePlayer(rec));
  dat.Close();
}

// The caller's record as it is to be stored now.
PlayerRecord RecordToSave(const CallerRecord& c) {
  PlayerRecord rec = c.Loaded;
  rec.PlayerName = c.PlayerName;
  rec.MonthScore = c.MonthScore;
  if (c.ScoreDay >= 1 && c.ScoreDay <= kDaysInRecord) rec.DayScore[static_cast<std::size_t>(c.ScoreDay - 1)] = c.TodayScore;
  rec.LastVisit = c.LastVisit;
  rec.GamesPlayed = c.GamesPlayed;
  rec.SpareA = c.SpareA;
  rec.GamesLeft = c.GamesLeft;
  rec.SpareB = c.SpareB;
  rec.PlayRecord = c.PlayRecord;
  return rec;
}

}  // namespace

void LoadPlayer(DoorState& st) {
  const std::string today = TodayText(st);
  st.TodayNumber = DayOfDate(today);
  const std::string key(NameKey(st.UserName));
  FileGroup(st, [&] {
    // Among several nodes a known caller is found under a shared lock, so
    // that only a new player's first call holds the file exclusively; a
    // single node finds or adds the caller in one pass.
    if (st.MultiNode && LoadKnownPlayer(st, key, today)) return;
    AddOrLoadPlayer(st, key, today);
  });
}

void SavePlayer(DoorState& st) {
  const CallerRecord& c = st.CurrentPlayer;
  if (c.RecordNumber < 1) throw DoorError(kBadRecordNumber, "no player record loaded");
  Bytes bytes = EncodePlayer(RecordToSave(c));
  FileGroup(st, [&] {
    SharedFile dat(PlayerFilePath(st), SharedFile::Mode::ReadWriteCreate, AccessFor(st, Access::Shared));
    dat.WriteAt(PlayerOffset(c.RecordNumber), bytes);
    dat.Close();
  });
}

void UpdateBest(DoorState& st) {
  SavePlayer(st);
  FileGroup(st, [&] {
    SharedFile chp(ChampionFilePath(st), SharedFile::Mode::ReadWriteCreate, AccessFor(st, Access::Exclusive));
    // Compared with the record as it is now, not as this call first read
    // it: another node may have raised the best score meanwhile.
    if (auto current = ChampionFromFile(chp.ReadAll())) st.Champion = *current;
    const CallerRecord& c = st.CurrentPlayer;
    if (c.MonthScore > st.Champion.BestScore) {
      st.Champion.BestName = c.PlayerName;
      st.Champion.BestScore = c.MonthScore;
    }
    chp.WriteAt(0, EncodeChampion(st.Champion));
    chp.Close();
  });
}

void CreateChampionFile(DoorState& st, int day) {
  const std::string today = TodayText(st);
  FileGroup(st, [&] {
    SharedFile chp(ChampionFilePath(st), SharedFile::Mode::ReadWriteCreate, AccessFor(st, Access::Exclusive));
    // Another node may have made the file between our look and this open.
    if (auto made = ChampionFromFile(chp.ReadAll())) {
      st.Champion = *made;
      chp.Close();
      return;
    }
    DeleteDataFile(st, PlayerFilePath(st));
    ChampionRecord rec;
    rec.ChampName = "Nobody";
    rec.ChampDate = FirstOfMonth(today);
    rec.BestName = "Nobody";
    rec.MaintDayA = static_cast<std::int16_t>(day);
    chp.WriteAt(0, EncodeChampion(rec));
    chp.Close();
    st.Champion = rec;
  });
}
