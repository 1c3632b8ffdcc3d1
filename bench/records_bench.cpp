// The record steps of a call on player files of 1,000 to 100,000 players.
// Each iteration times the step and, right before and after it, its
// reference: the file work the step cannot do without (one sequential read
// of the player file; for a step that rewrites every record also one write
// of it; the caller's record written back; the champion record read and
// written; the bulletins; the deletion of the file at a new month), so that
// a busy machine slows both alike; the ratio is the median of the runs'
// ratios to the reference beside them. The reported reference is the
// median of the mean of the two.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "call/bulletins.h"
#include "call/call_files.h"
#include "call/door_state.h"
#include "call/fake_call.h"
#include "call/player_file.h"
#include "call/rollover.h"
#include "platform/shared_file.h"
#include "platform/test_directory.h"
#include "player_files.h"
#include "records/player_store.h"
#include "records/record_codec.h"

namespace {

using bench::Now;

const std::string kPlayerFile = "TARVOLIN.DAT";
const std::string kChampionFile = "TARVOLIN.CHP";
const std::string kAnsiBulletin = "BULLETIN.ANS";
const std::string kPlainBulletin = "BULLETIN.TXT";
// Where the reference writes bulletins of the same length.
const std::string kReferenceAnsi = "REFERENCE.ANS";
const std::string kReferencePlain = "REFERENCE.TXT";

// A connected caller at the start of a call on a board of `count` players.
struct Board {
  explicit Board(int count) : players(count) {
    call.clock.date = bench::kToday;
    call.ConnectCaller();
    Call& st = call.st;
    CallSettings& settings = call.settings;
    st.time.CallOpened = true;
    settings.GamesPerDay = 3;
    settings.Config.AnsiBulletinFile = kAnsiBulletin;
    settings.Config.AsciiBulletinFile = kPlainBulletin;
    st.session.TodayNumber = bench::kTodayNumber;
    RestorePlayers();
    RestoreChampion("12-01-2026", bench::kTodayNumber, bench::kTodayNumber);
    WriteBulletins(st);
    ansiBulletin = call.ReadFile(kAnsiBulletin);
    const Bytes& file = bench::PlayerFile(players);
    lastRecord.assign(file.end() - kPlayerRecordSize, file.end());
    plainBulletin = call.ReadFile(kPlainBulletin);
  }
  void RestorePlayers() const { bench::WriteWholeFile(kPlayerFile, bench::PlayerFile(players)); }
  // The champion file as the last call left it: crowned on `champDate`,
  // steps A and B last run on days dayA and dayB.
  void RestoreChampion(const std::string& champDate, int dayA, int dayB) {
    ChampionRecord c;
    c.ChampName = "SHADOW WOLF 17";
    c.ChampScore = 41250;
    c.ChampDate = champDate;
    c.BestName = "MARY K SMITH";
    c.BestScore = 96475;
    c.MaintDayA = static_cast<std::int16_t>(dayA);
    c.MaintDayB = static_cast<std::int16_t>(dayB);
    bench::WriteWholeFile(kChampionFile, EncodeChampion(c));
    call.st.session.Champion = c;
  }

  int players;
  PosixDisk disk;  // real files in the current directory, as the door has them
  FakeCall call{disk};
  std::string ansiBulletin, plainBulletin;
  Bytes lastRecord;
};

// The file work a step cannot do without: one sequential pass over the
// player file, and what else the step must read, write or delete.
struct Reference {
  bool writeAll = false;      // rewrites every record
  bool writeRecord = false;   // writes the caller's record back
  bool champion = false;      // reads the champion record
  bool championBack = false;  // and writes it back
  bool bulletins = false;     // writes the two bulletins
  bool deletes = false;       // deletes the player file
};

double ReferenceSeconds(const Board& b, const Reference& r) {
  double taken = 0;
  if (r.champion) taken += bench::ChampionSeconds(kChampionFile, r.championBack);
  if (r.writeAll)
    taken += bench::ReadWriteOnceSeconds(kPlayerFile);
  else if (r.writeRecord)
    taken += bench::ReadAndWriteRecordSeconds(kPlayerFile, b.lastRecord);
  else
    taken += bench::ReadOnceSeconds(kPlayerFile);
  if (r.bulletins) {
    taken += bench::WriteFileSeconds(kReferenceAnsi, b.ansiBulletin);
    taken += bench::WriteFileSeconds(kReferencePlain, b.plainBulletin);
  }
  if (r.deletes) taken += bench::DeleteSeconds(kPlayerFile);
  return taken;
}

// One record step: what to set up before each run (untimed), the run
// itself, and its reference.
struct Step {
  std::string name;
  Reference reference;
  std::function<void(Board&)> prepare;
  std::function<void(Board&)> run;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void RunStep(benchmark::State& state, const Step& step) {
  Board board(static_cast<int>(state.range(0)));
  std::vector<double> runs, refs;
  for (auto _ : state) {
    step.prepare(board);
    double before = ReferenceSeconds(board, step.reference);
    step.prepare(board);
    double start = Now();
    step.run(board);
    double taken = Now() - start;
    step.prepare(board);
    double after = ReferenceSeconds(board, step.reference);
    state.SetIterationTime(taken);
    runs.push_back(taken);
    refs.push_back((before + after) / 2);
  }
  std::vector<double> ratios;
  for (std::size_t i = 0; i < runs.size(); ++i) ratios.push_back(runs[i] / refs[i]);
  state.counters["step_s"] = Median(runs);
  state.counters["reference_s"] = Median(refs);
  // Each run against the reference measured beside it: what the machine
  // was doing at that moment weighs on both.
  state.counters["ratio"] = Median(ratios);
  state.counters["players"] = static_cast<double>(board.players);
}

std::vector<Step> Steps() {
  Reference read, readAndRecord, bulletins, newDay, newMonth, best, bestNewMonth;
  readAndRecord.writeRecord = true;
  bulletins.champion = bulletins.bulletins = true;
  newDay.champion = newDay.championBack = newDay.writeAll = true;
  newMonth = newDay;
  newMonth.deletes = true;
  best.champion = best.championBack = true;
  bestNewMonth = best;
  bestNewMonth.deletes = true;
  return {
      {"LoadPlayer, last record", readAndRecord,
       [](Board& b) { b.call.settings.UserName = bench::NameOfRecord(b.players, b.players); },
       [](Board& b) { LoadPlayer(b.call.st); }},
      {"LoadPlayer, new caller", readAndRecord,
       [](Board& b) {
         bench::CutFile(kPlayerFile, static_cast<std::size_t>(b.players) * kPlayerRecordSize);
         b.call.settings.UserName = "NEW CALLER";
       },
       [](Board& b) { LoadPlayer(b.call.st); }},
      // What the score card does before it shows its first page.
      {"Score card ranking and first page", read, [](Board&) {},
       [](Board& b) {
         auto dat = OpenPlayerFileToRead(CallFiles(b.call.st));
         Ranking ranking(*dat);
         benchmark::DoNotOptimize(RankedRecords(*dat, ranking, 1, 10));
       }},
      {"WriteBulletins", bulletins, [](Board&) {}, [](Board& b) { WriteBulletins(b.call.st); }},
      {"DayRollOver, new day", newDay,
       [](Board& b) { b.RestoreChampion("12-01-2026", bench::kTodayNumber - 1, bench::kTodayNumber - 1); },
       [](Board& b) { DayRollOver(b.call.st); }},
      {"DayRollOver, new month", newMonth,
       [](Board& b) {
         b.RestorePlayers();
         b.RestoreChampion("11-01-2026", bench::kTodayNumber - 1, bench::kTodayNumber - 1);
       },
       [](Board& b) { DayRollOver(b.call.st); }},
      {"BestRollOver, new day", best,
       [](Board& b) { b.RestoreChampion("12-01-2026", bench::kTodayNumber, bench::kTodayNumber - 1); },
       [](Board& b) { BestRollOver(b.call.st); }},
      {"BestRollOver, new month", bestNewMonth,
       [](Board& b) {
         b.RestorePlayers();
         b.RestoreChampion("11-01-2026", bench::kTodayNumber, bench::kTodayNumber - 1);
       },
       [](Board& b) { BestRollOver(b.call.st); }},
  };
}

// The record-at-a-time bubble sort, for comparison (run at 1,000 players).
void BubbleSort(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  std::vector<double> runs;
  for (auto _ : state) {
    board.RestorePlayers();
    double taken = bench::RecordAtATimeBubbleSortSeconds(kPlayerFile);
    state.SetIterationTime(taken);
    runs.push_back(taken);
  }
  state.counters["step_s"] = Median(runs);
  state.counters["players"] = static_cast<double>(board.players);
}

// Enough runs at each size for a steady median without taking minutes.
int IterationsFor(int players) { return players <= 1000 ? 300 : players <= 10000 ? 80 : 15; }

}  // namespace

int main(int argc, char** argv) {
  // The door works on its files by their plain names in its own directory:
  // so do the steps and their references here.
  TestDirectory dir;
  if (chdir(dir.dir.c_str()) != 0) return 2;
  for (const Step& step : Steps()) {
    for (int players : {1000, 10000, 100000}) {
      benchmark::RegisterBenchmark(step.name.c_str(), [step](benchmark::State& s) { RunStep(s, step); })
          ->Arg(players)
          ->UseManualTime()
          ->Iterations(IterationsFor(players))
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("Record-at-a-time bubble sort", BubbleSort)
      ->Arg(1000)
      ->UseManualTime()
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
