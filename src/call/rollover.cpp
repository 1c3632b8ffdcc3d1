#include "call/rollover.h"

#include <sys/stat.h>

#include "base/calendar.h"
#include "base/errors.h"
#include "call/door_state.h"
#include "call/data_files.h"
#include "call/player_file.h"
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

// What the roll-over needs to know of the month's scores, gathered in one
// pass over the records in order.
struct ScoreTally {
  int count = 0;
  std::int32_t top = 0;   // the highest MonthScore
  int topNumber = 0;      // the first record that holds it (0: no records)
  // The crowning with the tie rule: a running best from 0; an equal score
  // marks a tie and drops the best record.
  std::int32_t tieBest = 0;
  int tieBestNumber = 0;
  bool tied = false;

  void Add(int number, std::int32_t score) {
    if (++count == 1 || score > top) {
      top = score;
      topNumber = number;
    }
    if (score > tieBest) {
      tieBest = score;
      tieBestNumber = number;
      tied = false;
    } else if (score == tieBest) {
      tied = true;
      tieBestNumber = 0;
    }
  }
};

// The record `number` of the open player file.
PlayerRecord RecordOf(const SharedFile& dat, int number) { return DecodePlayer(ReadPlayerBytes(dat, number)); }

// Raises the all-time best from the month's scores: a higher MonthScore
// takes the title (the first record holding it), an equal one leaves it
// with the earlier holder.
void RaiseBest(ChampionRecord& champ, const SharedFile& dat, const ScoreTally& tally) {
  if (tally.count == 0 || tally.top <= champ.BestScore) return;
  champ.BestName = RecordOf(dat, tally.topNumber).PlayerName;
  champ.BestScore = tally.top;
}

// Crowns record `number` of the file, or "Nobody" with 0 when there is no
// record to crown (a month without a single call), so that the month is
// settled and not crowned again from the new month's first records.
void Crown(ChampionRecord& champ, const SharedFile& dat, int number, const std::string& today) {
  champ.ChampDate = today;
  if (number == 0) {
    champ.ChampName = "Nobody";
    champ.ChampScore = 0;
    champ.ChampSpare = 0;
    return;
  }
  PlayerRecord best = RecordOf(dat, number);
  champ.ChampName = best.PlayerName;
  champ.ChampScore = best.MonthScore;
  champ.ChampSpare = best.SpareA;
}

// The month's champion with the tie rule: the one player with the highest
// score, or "Players Tied" when two or more share it (or nobody scored).
void CrownWithTieRule(ChampionRecord& champ, const SharedFile& dat, const ScoreTally& tally,
                      const std::string& today) {
  if (!tally.tied) return Crown(champ, dat, tally.tieBestNumber, today);
  champ.ChampName = "Players Tied";
  champ.ChampScore = tally.tieBest;
  champ.ChampDate = today;
  champ.ChampSpare = 0;
}

// Step A's work under the exclusive opens; false when today's was done.
bool NewDayWork(DoorState& st, const std::string& today) {
  SharedFile dat(PlayerFilePath(st), SharedFile::Mode::ReadWriteCreate, AccessFor(st, Access::Exclusive));
  SharedFile chp(ChampionFilePath(st), SharedFile::Mode::ReadWrite, AccessFor(st, Access::Exclusive));
  st.Champion = ChampionOf(chp);
  if (st.Champion.MaintDayA == st.TodayNumber) return false;

  // Only whole records are written; a cut-off tail stays as it was.
  ScoreTally tally;
  RewritePlayers(dat, [&](int number, std::span<std::uint8_t> record) {
    StoreGamesLeft(record, 0);
    tally.Add(number, StoredMonthScore(record));
  });
  st.Champion.MaintDayA = static_cast<std::int16_t>(st.TodayNumber);
  chp.WriteAt(0, EncodeChampion(st.Champion));

  if (MonthOfDate(today) != MonthOfDate(st.Champion.ChampDate)) {
    // The month's last scores reach the all-time best here, before the
    // file that holds them is gone.
    RaiseBest(st.Champion, dat, tally);
    CrownWithTieRule(st.Champion, dat, tally, today);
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

  ScoreTally tally;
  ScanPlayers(dat, [&](int number, ByteView record) {
    tally.Add(number, StoredMonthScore(record));
    return true;
  });
  RaiseBest(st.Champion, dat, tally);
  st.Champion.MaintDayB = static_cast<std::int16_t>(st.TodayNumber);
  chp.WriteAt(0, EncodeChampion(st.Champion));

  if (MonthOfDate(today) != MonthOfDate(st.Champion.ChampDate)) {
    // No tie rule here: the first record with the highest score.
    Crown(st.Champion, dat, tally.topNumber, today);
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
