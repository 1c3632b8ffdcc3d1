// What a call does when its files fail it: another node holding a file in
// the middle of the day's maintenance, a disk that fills up at the end of a
// call, a player file that cannot be read.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/errors.h"
#include "call/door_main.h"
#include "call/door_test_files.h"
#include "call/exit.h"
#include "call/records_test_support.h"
#include "call/rollover.h"

namespace {

using namespace records_test;

const std::string kTmpText = "Temp File For Multi-Node Maintenance.\r\n";

// The first call of December on a multi-node board: November's champion
// file and players, the maintenance flag left by the last call.
void NewMonthFiles(FakeCall& call, bool championFile) {
  call.settings.MultiNode = true;
  call.settings.LocalMode = true;
  call.clock.date = "12-01-2026";
  if (championFile) {
    ChampionRecord november = Champion(30);
    november.ChampDate = "11-01-2026";
    WriteChampion(call, november);
  }
  WritePlayers(call, {Player("A", 300), Player("B", 500), Player("C", 100)});
  call.WriteFile("TARVOLIN.TMP", kTmpText);
}

// Step A, and (when `betweenSteps`) the refusals queued only then, step B.
void Maintain(FakeCall& call, const char* refused, int times, bool betweenSteps) {
  if (refused && !betweenSteps) call.disk.RefuseLocks(refused, times);
  DayRollOver(call.st);
  if (refused && betweenSteps) call.disk.RefuseLocks(refused, times);
  BestRollOver(call.st);
}

// Another node holds a data file for a few seconds in the middle of the
// maintenance: every group of accesses it breaks into is run again after
// the pauses, and the files end as they would have without it.
TEST(LockRefusedInTheRollOver, RetriedUntilTheOtherNodeLetsGo) {
  struct Case {
    const char* what;
    const char* file;
    bool betweenSteps;
    bool championFile;
  };
  const Case cases[] = {
      {"champion file, while step A holds the player file", "TARVOLIN.CHP", false, true},
      {"player file, after step A crowned", "TARVOLIN.DAT", true, true},
      {"player file, while a new champion file is made", "TARVOLIN.DAT", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCall undisturbed, held;
    NewMonthFiles(undisturbed, c.championFile);
    NewMonthFiles(held, c.championFile);
    Maintain(undisturbed, nullptr, 0, false);
    const double before = held.clock.now;
    Maintain(held, c.file, 3, c.betweenSteps);
    EXPECT_NEAR(held.clock.now - before, 3.0, 0.01);  // three one-second pauses
    for (const char* name : {"TARVOLIN.CHP", "TARVOLIN.DAT", "TARVOLIN.TMP"}) {
      EXPECT_EQ(held.Exists(name), undisturbed.Exists(name)) << name;
      EXPECT_EQ(held.ReadFile(name), undisturbed.ReadFile(name)) << name;
    }
    EXPECT_EQ(EncodeChampion(held.st.session.Champion), EncodeChampion(undisturbed.st.session.Champion));
    EXPECT_EQ(ReadChampion(held).MaintDayB, 1);
  }
}

TEST(LockRefusedInTheRollOver, GivenUpAfterTheTwentySixthRefusal) {
  FakeCall call;
  NewMonthFiles(call, true);
  const std::string dat = call.ReadFile("TARVOLIN.DAT"), chp = call.ReadFile("TARVOLIN.CHP");
  call.disk.RefuseLocks("TARVOLIN.CHP", 1000);  // never let go
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunCall(call.st, [](Call& st) { DayRollOver(st); }), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  // 26 one-second pauses before giving up: the line is written at 12:00:26.
  EXPECT_EQ(call.ReadFile("TARVOLIN.ERR"), "Tarvolin ERROR 70 on 12-01-2026 at 12:00:26\r\n");
  EXPECT_NE(said.find("TARVOLIN.CHP: held by another node"), std::string::npos) << said;
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT"), dat);
  EXPECT_EQ(call.ReadFile("TARVOLIN.CHP"), chp);
  EXPECT_EQ(call.ReadFile("TARVOLIN.TMP"), kTmpText);
}

// A whole call of a returning caller who quits at the menu: the call's end
// saves the record, rewrites both bulletins and appends the log entry.
struct QuittingCall {
  QuittingCall() {
    std::vector<std::string> config = SampleConfigLines();
    config[7] = "BULL.TXT";
    config[8] = "BULL.ANS";
    call.WriteFile("TARVOLIN.CFG", CrLfLines(config));
    call.WriteFile("DOOR.SYS", DoorSys("COM2:", "2400", "sample caller", "45", "GR"));
    WriteChampion(call, Champion());  // today's maintenance is done
    PlayerRecord mine = Player("SAMPLE CALLER", 700);
    mine.LastVisit = "12-10-2026";
    WritePlayers(call, {Player("LEADER", 900), mine});
    call.WriteFile("BULL.ANS", "old ansi");
    call.WriteFile("BULL.TXT", "old plain");
    call.WriteFile("TARVOLIN.LOG", "old log\r\n");
    for (const char* key : {"x", "4", "Y"}) call.Remote(key, 1);
  }
  // Runs the call; what it said on standard error.
  std::string RunCall() {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(call.Run("TARVOLIN.CFG"), 0);
    return ::testing::internal::GetCapturedStderr();
  }
  // The caller's LastVisit in the player file: the load's (today), or the
  // quitting caller's saved one (the day kept as it was).
  std::string SavedVisit() { return ReadPlayers(call).at(1).LastVisit; }
  bool Rewritten(const char* bulletin, const std::string& start) { return call.ReadFile(bulletin).starts_with(start); }

  FakeCall call;
};

class CallEnd : public ::testing::Test, public QuittingCall {};

TEST_F(CallEnd, WithoutAFaultEveryFileIsWritten) {
  EXPECT_EQ(RunCall(), "");
  EXPECT_EQ(SavedVisit(), "12-10-2026");
  EXPECT_TRUE(Rewritten("BULL.ANS", "\x1b[2J"));
  EXPECT_TRUE(Rewritten("BULL.TXT", "\f"));
  EXPECT_NE(call.ReadFile("TARVOLIN.LOG"), "old log\r\n");
  EXPECT_FALSE(call.Exists("TARVOLIN.ERR"));
}

// The disk refuses one write of the call's end: that file stays as it was,
// the files after it are not touched, and the failure is reported as 61.
TEST_F(CallEnd, ADiskFullAtEachWriteStopsTheEndThere) {
  struct Case {
    const char* file;
    int after;  // writes to the file let through first
    std::string visit;
    bool ansi, plain;
  };
  const Case cases[] = {
      {"TARVOLIN.DAT", 1, "12-12-2026", false, false},  // the load's write goes through, the save fails
      {"BULL.ANS", 0, "12-10-2026", false, false},
      {"BULL.TXT", 0, "12-10-2026", true, false},
      {"TARVOLIN.LOG", 0, "12-10-2026", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QuittingCall end;
    end.call.disk.FailWrite(c.file, ENOSPC, c.after);
    std::string said = end.RunCall();
    EXPECT_NE(said.find("Tarvolin ERROR 61"), std::string::npos) << said;
    EXPECT_TRUE(end.call.ReadFile("TARVOLIN.ERR").starts_with("Tarvolin ERROR 61 on 12-12-2026 at 12:00"));
    EXPECT_EQ(end.SavedVisit(), c.visit);
    EXPECT_EQ(end.Rewritten("BULL.ANS", "\x1b[2J"), c.ansi);
    EXPECT_EQ(end.Rewritten("BULL.TXT", "\f"), c.plain);
    if (!c.ansi) {
      EXPECT_EQ(end.call.ReadFile("BULL.ANS"), "old ansi");
    }
    if (!c.plain) {
      EXPECT_EQ(end.call.ReadFile("BULL.TXT"), "old plain");
    }
    EXPECT_EQ(end.call.ReadFile("TARVOLIN.LOG"), "old log\r\n");
    EXPECT_TRUE(end.call.line.closed);
  }
}

// A bulletin named in a directory that does not exist: "Path Not Found"
// (76), not a missing file; the record was saved before.
TEST_F(CallEnd, ABulletinInAMissingDirectoryIsPathNotFound) {
  std::vector<std::string> config = SampleConfigLines();
  config[7] = "BULL.TXT";
  config[8] = "nodir/BULL.ANS";
  call.WriteFile("TARVOLIN.CFG", CrLfLines(config));
  std::string said = RunCall();
  EXPECT_NE(said.find("Tarvolin ERROR 76: Path Not Found"), std::string::npos) << said;
  EXPECT_EQ(call.ReadFile("TARVOLIN.ERR"), "Tarvolin ERROR 76 on 12-12-2026 at 12:00:03\r\n");
  EXPECT_EQ(SavedVisit(), "12-10-2026");
  EXPECT_FALSE(call.Exists("nodir"));
}

// The disk fills up in the middle of the log entry: the part that fitted
// is taken back, and the error line does not fit either.
TEST_F(CallEnd, AFullDiskLeavesNoPartOfTheLogEntry) {
  // How much the call writes, from the same call on a roomy disk.
  QuittingCall roomy;
  const std::int64_t roomBefore = roomy.call.disk.freeBytes;
  roomy.RunCall();
  const std::int64_t written = roomBefore - roomy.call.disk.freeBytes;
  const auto logEntry = static_cast<std::int64_t>(roomy.call.ReadFile("TARVOLIN.LOG").size() - 9);
  ASSERT_GT(logEntry, 100);
  // Room for all of it but the log entry's last bytes: too little for the
  // error line as well.
  call.disk.freeBytes = written - logEntry + 10;
  std::string said = RunCall();
  EXPECT_NE(said.find("Tarvolin ERROR 61"), std::string::npos) << said;
  EXPECT_EQ(call.ReadFile("TARVOLIN.LOG"), "old log\r\n");
  EXPECT_EQ(call.ReadFile("TARVOLIN.ERR"), "");
  EXPECT_EQ(SavedVisit(), "12-10-2026");
  EXPECT_EQ(call.ReadFile("BULL.ANS"), roomy.call.ReadFile("BULL.ANS"));
  EXPECT_EQ(call.ReadFile("BULL.TXT"), roomy.call.ReadFile("BULL.TXT"));
}

// The player file cannot be read: the call ends in the fatal error report
// and nothing is written over the file.
TEST(PlayerFileReadFails, TheCallEndsWithoutWritingTheFile) {
  struct Case {
    const char* what;
    int maintainedOn;  // the day of the last maintenance
  };
  for (const Case& c : {Case{"loading the caller's record", 12}, Case{"the new day's rewrite", 11}}) {
    SCOPED_TRACE(c.what);
    QuittingCall end;
    WriteChampion(end.call, Champion(c.maintainedOn));
    const std::string dat = end.call.ReadFile("TARVOLIN.DAT");
    end.call.disk.FailReads("TARVOLIN.DAT", EIO);
    std::string said = end.RunCall();
    EXPECT_NE(said.find("TARVOLIN.DAT: Input/output error"), std::string::npos) << said;
    EXPECT_EQ(end.call.ReadFile("TARVOLIN.ERR"), "Tarvolin ERROR 1005 on 12-12-2026 at 12:00:01\r\n");
    EXPECT_EQ(end.call.disk.ReadFile("TARVOLIN.DAT"), dat);  // not through the failing reads
    EXPECT_EQ(end.call.ReadFile("BULL.ANS"), "old ansi");
    EXPECT_EQ(end.call.ReadFile("TARVOLIN.LOG"), "old log\r\n");
  }
}

}  // namespace
