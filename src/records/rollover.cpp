#include "records/rollover.h"

#include "base/calendar.h"
#include "base/errors.h"
#include "records/player_file.h"
#include "records/player_store.h"
#include "records/record_codec.h"

namespace {

// True when the champion file exists and is not empty (an empty one is
// taken for a missing one).
bool ChampionFileHasContents(const RecordFiles& files) {
  return files.disk.FileSize(files.ChampionFile()).value_or(0) > 0;
}

// The held record from the champion file opened for the work; the file
// must hold a record by now.
ChampionRecord ChampionOf(const DiskFile& chp) {
  auto rec = ChampionFromFile(chp.ReadAll());
  if (!rec) throw DoorError(kBadRecordFileError, "champion file is empty");
  return *rec;
}

// What the roll-over needs to know of the month's scores, gathered in one
// pass over the records in order.
struct ScoreTally {
  int count = 0;
  std::int32_t top = 0;  // the highest MonthScore
  int topNumber = 0;     // the first record that holds it (0: no records)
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
PlayerRecord RecordOf(const DiskFile& dat, int number) { return DecodePlayer(ReadPlayerBytes(dat, number)); }

// Raises the all-time best from the month's scores: a higher MonthScore
// takes the title (the first record holding it), an equal one leaves it
// with the earlier holder.
void RaiseBest(ChampionRecord& champ, const DiskFile& dat, const ScoreTally& tally) {
  if (tally.count == 0 || tally.top <= champ.BestScore) return;
  champ.BestName = RecordOf(dat, tally.topNumber).PlayerName;
  champ.BestScore = tally.top;
}

// Crowns record `number` of the file, or "Nobody" with 0 when there is no
// record to crown (a month without a single call), so that the month is
// settled and not crowned again from the new month's first records.
void Crown(ChampionRecord& champ, const DiskFile& dat, int number, const std::string& today) {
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
void CrownWithTieRule(ChampionRecord& champ, const DiskFile& dat, const ScoreTally& tally, const std::string& today) {
  if (!tally.tied) return Crown(champ, dat, tally.tieBestNumber, today);
  champ.ChampName = "Players Tied";
  champ.ChampScore = tally.tieBest;
  champ.ChampDate = today;
  champ.ChampSpare = 0;
}

// Both data files opened Exclusive for one maintenance step, with the
// champion record as the file holds it.
struct StepFiles {
  StepFiles(const RecordFiles& files, ChampionRecord& champion)
      : dat(files.Open(files.PlayerFile(), OpenMode::ReadWriteCreate, Access::Exclusive)),
        chp(files.Open(files.ChampionFile(), OpenMode::ReadWrite, Access::Exclusive)) {
    champion = ChampionOf(*chp);
  }
  // Writes the champion record, the step marked done; at a new month
  // `crown` settles the month, and the record is written again before the
  // player file goes. Then closes both files.
  template <typename Crown>
  void End(const RecordFiles& files, const std::string& today, ChampionRecord& champion, Crown crown) {
    chp->WriteAt(0, EncodeChampion(champion));
    if (MonthOfDate(today) != MonthOfDate(champion.ChampDate)) {
      crown();
      chp->WriteAt(0, EncodeChampion(champion));
      files.disk.Delete(files.PlayerFile());
    }
    dat->Close();
    chp->Close();
  }

  std::unique_ptr<DiskFile> dat, chp;
};

// Step A's work under the exclusive opens; false when today's was done.
bool NewDayWork(const RecordFiles& files, const std::string& today, ChampionRecord& champion) {
  const int day = DayOfDate(today);
  StepFiles step(files, champion);
  if (champion.MaintDayA == day) return false;

  // Only whole records are written; a cut-off tail stays as it was.
  ScoreTally tally;
  RewritePlayers(*step.dat, [&](int number, std::span<std::uint8_t> record) {
    StoreGamesLeft(record, 0);
    tally.Add(number, StoredMonthScore(record));
  });
  champion.MaintDayA = static_cast<std::int16_t>(day);
  step.End(files, today, champion, [&] {
    // The month's last scores reach the all-time best here, before the
    // file that holds them is gone.
    RaiseBest(champion, *step.dat, tally);
    CrownWithTieRule(champion, *step.dat, tally, today);
  });
  return true;
}

// Step B's work: the all-time best and the fallback crowning. Done under
// exclusive opens in multi-node operation, so that it cannot write back a
// best score that another node raised meanwhile; false when another node
// did today's work in the meantime.
bool BestWork(const RecordFiles& files, const std::string& today, ChampionRecord& champion) {
  const int day = DayOfDate(today);
  StepFiles step(files, champion);
  if (champion.MaintDayB == day) return false;

  ScoreTally tally;
  ScanPlayers(*step.dat, [&](int number, ByteView record) {
    tally.Add(number, StoredMonthScore(record));
    return true;
  });
  RaiseBest(champion, *step.dat, tally);
  champion.MaintDayB = static_cast<std::int16_t>(day);
  // No tie rule here: the first record with the highest score.
  step.End(files, today, champion, [&] { Crown(champion, *step.dat, tally.topNumber, today); });
  return true;
}

// Step B's own champion file when none is there at all.
void CreateNoChampFile(const RecordFiles& files, const std::string& today, ChampionRecord& champion) {
  FileGroup(files, [&] {
    auto chp = files.Open(files.ChampionFile(), OpenMode::ReadWriteCreate, Access::Exclusive);
    if (auto made = ChampionFromFile(chp->ReadAll())) {  // another node was first
      champion = *made;
      chp->Close();
      return;
    }
    DeleteDataFile(files, files.PlayerFile());
    champion.ChampName = "No Champ";
    champion.ChampScore = 0;
    champion.ChampDate = FirstOfMonth(today);
    champion.ChampSpare = 0;
    champion.BestName = "Nobody";
    champion.BestScore = 0;
    champion.MaintDayB = static_cast<std::int16_t>(DayOfDate(today));
    chp->WriteAt(0, EncodeChampion(champion));
    chp->Close();
  });
}

}  // namespace

void DayRollOver(const RecordFiles& files, const std::string& today, ChampionRecord& champion) {
  if (!ChampionFileHasContents(files)) CreateChampionFile(files, today, DayOfDate(today), champion);
  bool worked = false;
  FileGroup(files, [&] { worked = NewDayWork(files, today, champion); });
  if (worked) files.disk.Delete(files.MaintenanceFlag());
}

void BestRollOver(const RecordFiles& files, const std::string& today, ChampionRecord& champion) {
  auto held = ChampionFromFile(ReadChampionFile(files));
  if (!held) return CreateNoChampFile(files, today, champion);
  champion = *held;
  if (champion.MaintDayB == DayOfDate(today)) return;
  bool worked = false;
  FileGroup(files, [&] { worked = BestWork(files, today, champion); });
  if (worked) files.disk.Delete(files.MaintenanceFlag());
}
