#include "records/rollover.h"

#include <sys/stat.h>

#include "door/call_end.h"
#include "door/door_state.h"
#include "records/data_files.h"
#include "records/player_file.h"
#include "records/record_codec.h"

namespace {

// True when the champion file exists and is not empty (an empty one is
// taken for a missing one).
bool ChampionFileHasContents(const DoorState& st) {
  struct stat info {};
  return ::stat(ChampionFilePath(st).c_str(), &info) == 0 && info.st_size > 0;
}

// The held record from the champion file opened for the work; the file
// must hold a record by now.
ChampionRecord ChampionOf(const SharedFile& chp) {
  auto rec = ChampionFromFile(chp.ReadAll());
  if (!rec) throw DoorError(kBadRecordFileError, "champion file is empty");
  return *rec;
}

// The first day of today's month as MM-01-YYYY.
std::string FirstOfMonth(const std::string& today) { return today.substr(0, 2) + "-01-" + today.substr(6, 4); }

// Raises the all-time best from the player file: a higher MonthScore takes
// the title, an equal one leaves it with the earlier holder.
void RaiseBest(ChampionRecord& champ, ByteView file) {
  int count = PlayerCount(file.size());
  for (int n = 1; n <= count; ++n) {
    ByteView rec = PlayerBytes(file, n);
    std::int32_t score = StoredMonthScore(rec);
    if (score > champ.BestScore) {
      champ.BestName = DecodePlayer(rec).PlayerName;
      champ.BestScore = score;
    }
  }
}

// Crowns record `number` of the file, or "Nobody" with 0 when there is no
// record to crown (a month without a single call), so that the month is
// settled and not crowned again from the new month's first records.
void Crown(ChampionRecord& champ, ByteView file, int number, const std::string& today) {
  champ.ChampDate = today;
  if (number == 0) {
    champ.ChampName = "Nobody";
    champ.ChampScore = 0;
    champ.ChampSpare = 0;
    return;
  }
  PlayerRecord best = DecodePlayer(PlayerBytes(file, number));
  champ.ChampName = best.PlayerName;
  champ.ChampScore = best.MonthScore;
  champ.ChampSpare = best.SpareA;
}

// The month's champion with the tie rule: the one player with the highest
// score, or "Players Tied" when two or more share it (or nobody scored).
void CrownWithTieRule(ChampionRecord& champ, ByteView file, const std::string& today) {
  std::int32_t best = 0;
  int bestNumber = 0;
  bool tied = false;
  int count = PlayerCount(file.size());
  for (int n = 1; n <= count; ++n) {
    std::int32_t score = StoredMonthScore(PlayerBytes(file, n));
    if (score > best) {
      best = score;
      bestNumber = n;
      tied = false;
    } else if (score == best) {
      tied = true;
      bestNumber = 0;
    }
  }
  if (!tied) return Crown(champ, file, bestNumber, today);
  champ.ChampName = "Players Tied";
  champ.ChampScore = best;
  champ.ChampDate = today;
  champ.ChampSpare = 0;
}

// The month's champion without a tie rule: the first record with the
// highest score.
void CrownFirstBest(ChampionRecord& champ, ByteView file, const std::string& today) {
  int count = PlayerCount(file.size());
  int bestNumber = count > 0 ? 1 : 0;
  for (int n = 2; n <= count; ++n)
    if (StoredMonthScore(PlayerBytes(file, n)) > StoredMonthScore(PlayerBytes(file, bestNumber))) bestNumber = n;
  Crown(champ, file, bestNumber, today);
}

// Step A's work under the exclusive opens; false when today's was done.
bool NewDayWork(DoorState& st, const std::string& today) {
  SharedFile dat(PlayerFilePath(st), SharedFile::Mode::ReadWriteCreate, AccessFor(st, Access::Exclusive));
  SharedFile chp(ChampionFilePath(st), SharedFile::Mode::ReadWrite, AccessFor(st, Access::Exclusive));
  st.Champion = ChampionOf(chp);
  if (st.Champion.MaintDayA == st.TodayNumber) return false;

  Bytes file = dat.ReadAll();
  int count = PlayerCount(file.size());
  for (int n = 1; n <= count; ++n) StoreGamesLeft(MutablePlayerBytes(file, n), 0);
  // Only whole records are written; a cut-off tail stays as it was.
  if (count > 0) dat.WriteAt(0, Bytes(file.begin(), file.begin() + PlayerOffset(count + 1)));
  st.Champion.MaintDayA = static_cast<std::int16_t>(st.TodayNumber);
  chp.WriteAt(0, EncodeChampion(st.Champion));

  if (MonthOfDate(today) != MonthOfDate(st.Champion.ChampDate)) {
    // The month's last scores reach the all-time best here, before the
    // file that holds them is gone.
    RaiseBest(st.Champion, file);
    CrownWithTieRule(st.Champion, file, today);
    chp.WriteAt(0, EncodeChampion(st.Champion));
    DeleteFile(PlayerFilePath(st));
  }
  dat.Close();
  chp.Close();
  return true;
}

// Step B's work: the all-time best and the fallback crowning. Done under
// exclusive opens in multi-node operation, so that it cannot write back a
// best score that another node raised meanwhile; false when another node
// did today's work in the meantime.
bool BestWork(DoorState& st, const std::string& today) {
  SharedFile dat(PlayerFilePath(st), SharedFile::Mode::ReadWriteCreate, AccessFor(st, Access::Exclusive));
  SharedFile chp(ChampionFilePath(st), SharedFile::Mode::ReadWrite, AccessFor(st, Access::Exclusive));
  st.Champion = ChampionOf(chp);
  if (st.Champion.MaintDayB == st.TodayNumber) return false;

  Bytes file = dat.ReadAll();
  RaiseBest(st.Champion, file);
  st.Champion.MaintDayB = static_cast<std::int16_t>(st.TodayNumber);
  chp.WriteAt(0, EncodeChampion(st.Champion));

  if (MonthOfDate(today) != MonthOfDate(st.Champion.ChampDate)) {
    CrownFirstBest(st.Champion, file, today);
    chp.WriteAt(0, EncodeChampion(st.Champion));
    DeleteFile(PlayerFilePath(st));
  }
  dat.Close();
  chp.Close();
  return true;
}

// Step B's own champion file when none is there at all.
void CreateNoChampFile(DoorState& st, const std::string& today) {
  FileGroup(st, [&] {
    SharedFile chp(ChampionFilePath(st), SharedFile::Mode::ReadWriteCreate, AccessFor(st, Access::Exclusive));
    if (auto made = ChampionFromFile(chp.ReadAll())) {  // another node was first
      st.Champion = *made;
      chp.Close();
      return;
    }
    DeleteDataFile(st, PlayerFilePath(st));
    ChampionRecord& champ = st.Champion;
    champ.ChampName = "No Champ";
    champ.ChampScore = 0;
    champ.ChampDate = FirstOfMonth(today);
    champ.ChampSpare = 0;
    champ.BestName = "Nobody";
    champ.BestScore = 0;
    champ.MaintDayB = static_cast<std::int16_t>(st.TodayNumber);
    chp.WriteAt(0, EncodeChampion(champ));
    chp.Close();
  });
}

}  // namespace

void DayRollOver(DoorState& st) {
  const std::string today = TodayText(st);
  st.TodayNumber = DayOfDate(today);
  if (!ChampionFileHasContents(st)) CreateChampionFile(st, st.TodayNumber);
  bool worked = false;
  FileGroup(st, [&] { worked = NewDayWork(st, today); });
  if (worked) DeleteFile(MaintenanceFlagPath(st));
}

void BestRollOver(DoorState& st) {
  const std::string today = TodayText(st);
  st.TodayNumber = DayOfDate(today);
  auto held = ChampionFromFile(ReadChampionFile(st));
  if (!held) return CreateNoChampFile(st, today);
  st.Champion = *held;
  if (st.Champion.MaintDayB == st.TodayNumber) return;
  bool worked = false;
  FileGroup(st, [&] { worked = BestWork(st, today); });
  if (worked) DeleteFile(MaintenanceFlagPath(st));
}
