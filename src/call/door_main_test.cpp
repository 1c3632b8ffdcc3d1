#include "call/door_main.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "call/door_test_files.h"
#include "call/exit.h"
#include "call/fake_call.h"
#include "call/player_file.h"
#include "call/records_test_support.h"
#include "records/player_file.h"
#include "records/record_codec.h"

namespace {

const std::string kRule(58, '=');
const std::string kMenuItem = "[1] Play Tarvolin";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A whole call on the test doubles: a single-node board, a DOOR.SYS caller
// with 45 minutes, ANSI colour, 2400 bps; no opening picture.
class CallRun {
 public:
  CallRun() {
    Config(0, "");
    Drop("45", "GR");
  }
  void Config(int line, const std::string& value) {
    std::vector<std::string> lines = SampleConfigLines();
    if (line > 0) lines[line - 1] = value;
    call.WriteFile("TARVOLIN.CFG", CrLfLines(lines));
  }
  void Drop(const std::string& minutes, const std::string& graphics) {
    call.WriteFile("DOOR.SYS", DoorSys("COM2:", "2400", "sample caller", minutes, graphics));
  }
  // The caller's keys, each after one second of waiting.
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) call.Remote(key, 1);
  }
  int RunCall(const std::string& commandLine = "TARVOLIN.CFG") {
    ::testing::internal::CaptureStderr();
    int code = call.Run(commandLine);
    stderrText = ::testing::internal::GetCapturedStderr();
    return code;
  }
  static std::string Entry(const std::string& inLine, const std::string& out) {
    return kRule + "\r\n" + inLine + "\r\n" + "OUT: " + out + "\r\n";
  }
  std::string Log() { return call.ReadFile("TARVOLIN.LOG"); }
  bool RecordSaved() { return call.Exists("TARVOLIN.DAT"); }

  FakeCall call;
  std::string stderrText;
  const std::string in = "IN: SAMPLE CALLER 12:00 12-12-2026 2400 Color";
};

class WholeCall : public ::testing::Test, public CallRun {};

TEST_F(WholeCall, BatchCallToTheMenuAndOutThroughFourY) {
  Keys({"x", "4", "Y"});
  EXPECT_EQ(RunCall(), 0);
  EXPECT_EQ(Log(), Entry(in, "12:00 Quit Before Playing"));
  const std::string& sent = call.Sent();
  EXPECT_TRUE(Has(sent, "Press \x1b[1;33many key \x1b[1;37mto continue..."));
  EXPECT_EQ(Count(sent, kMenuItem), 1);
  EXPECT_TRUE(Has(sent, "\x1b[13;26HChoose [ ]es or [ ]o \x1b[1;31m\x1b[13;34HY\x1b[13;43HN"));
  EXPECT_EQ(call.ScreenRow(3), "Closing the Tarvolin Door and Returning to SAMPLE BBS");
  EXPECT_TRUE(RecordSaved());
  EXPECT_TRUE(call.line.closed);
  EXPECT_EQ(call.line.settings.port, "2");
  EXPECT_EQ(stderrText, "");
}

TEST_F(WholeCall, LocalCallSendsNothing) {
  for (const char* key : {"x", "4", "Y"}) call.Local(key, 1);
  EXPECT_EQ(RunCall("tarvolin.cfg local"), 0);
  EXPECT_EQ(Log(), Entry("IN: SAM SYSOP 12:00 12-12-2026 Local Color", "12:00 Quit Before Playing"));
  EXPECT_EQ(call.Sent(), "");
  EXPECT_FALSE(call.line.closed);
  EXPECT_EQ(call.ScreenRow(24).substr(0, 13), "  Baud: Local");
}

TEST_F(WholeCall, MenuKeysInEitherCaseAndOthersIgnored) {
  // "z" and the cursor key do nothing; "4" "n" and "m" redraw the menu.
  Keys({"x", "z", "\x1b[A", "4", "n", "m", "k", "4", "y"});
  EXPECT_EQ(RunCall(), 0);
  EXPECT_EQ(Count(call.Sent(), kMenuItem), 3);
  EXPECT_EQ(Count(call.Sent(), "Do you really want to"), 2);
  EXPECT_EQ(Log(), Entry(in, "12:00 Quit Before Playing"));
}

TEST_F(WholeCall, MonthlyRecordStaysUpToSixtySeconds) {
  Keys({"x", "M"});
  EXPECT_EQ(RunCall(), 0);
  // No key after "M": the record shows for 60 s, then the menu's own wait
  // runs into the 5-minute inactivity limit.
  EXPECT_EQ(Count(call.Sent(), kMenuItem), 2);
  EXPECT_EQ(Log(), Entry(in, "12:06 No-Input Time-Out"));
}

TEST_F(WholeCall, InactivityDuringTheOpeningLogsWithoutARecord) {
  EXPECT_EQ(RunCall(), 0);
  EXPECT_TRUE(Has(call.Sent(), "No input in \x1b[0;31m5\x1b[1;37m minutes! "));
  // The waiting door looks at the clock once a second: the 300 seconds are
  // seen to be over at 12:05:00.
  EXPECT_EQ(Log(), Entry(in, "12:05 No-Input Time-Out"));
  EXPECT_FALSE(RecordSaved());
}

TEST_F(WholeCall, CarrierDropAtTheMenu) {
  Keys({"x"});
  call.HangUp(1);
  EXPECT_EQ(RunCall(), 0);
  EXPECT_EQ(Log(), Entry(in, "12:00 Carrier Dropped"));
  EXPECT_EQ(call.ScreenRow(23), "Carrier Dropped !!!");
  EXPECT_EQ(call.ScreenRow(1), "Updating Records & Bulletins.....");
  EXPECT_EQ(call.ScreenRow(24), "");  // the status lines went with the clear
  EXPECT_FALSE(Has(call.Sent(), "Updating"));
  EXPECT_TRUE(RecordSaved());
}

TEST_F(WholeCall, TimeLimitEndsTheCallOnlyAfterTheOpening) {
  struct Case {
    std::string minutes;
    double firstKey;  // seconds before the key at the banner
    std::string out;
  };
  // 2 minutes: 115 s, the limit strikes at the menu. 1 minute: 55 s are
  // used up at the banner, but the opening goes on to the menu, where the
  // first check ends the call.
  // 0 minutes: used up from the start, the call ends at the menu's first
  // check.
  const Case cases[] = {{"2", 1, "12:01 Time Limit Exceeded"},
                        {"1", 70, "12:01 Time Limit Exceeded"},
                        {"0", 1, "12:00 Time Limit Exceeded"}};
  for (const Case& c : cases) {
    CallRun r;
    r.Drop(c.minutes, "GR");
    r.call.Remote("x", c.firstKey);
    EXPECT_EQ(r.RunCall(), 0);
    EXPECT_EQ(Count(r.call.Sent(), kMenuItem), 1) << c.minutes;
    EXPECT_TRUE(Has(r.call.Sent(), "\x1b[0;31m\x1b[40m\x1b[1;1HTime Limit has been Exceeded!"));
    EXPECT_EQ(r.Log(), Entry(in, c.out));
  }
}

TEST_F(WholeCall, SysopSendsTheCallerBack) {
  Keys({"x"});
  call.Local(kF10, 1);
  EXPECT_EQ(RunCall(), 0);
  EXPECT_EQ(Log(), Entry(in, "12:00 Forced Off By Sysop"));
  EXPECT_TRUE(Has(call.Sent(), "\x1b[2J\x1b[1;31m\x1b[40mSysop forcing you back to BBS....."));
  EXPECT_FALSE(Has(call.Sent(), "Closing the"));
  EXPECT_TRUE(call.line.closed);
}

TEST_F(WholeCall, CallerWithoutAnsiChoosesOrLeaves) {
  Drop("45", "NG");
  Keys({"x", "A"});
  EXPECT_EQ(RunCall(), 0);
  EXPECT_TRUE(Has(call.Sent(),
                  "\r\n(C) for Color And Graphics\r\n(M) For Mono And Graphics\r\n"
                  "(A) Abort Game - No ANSI Graphics\r\n\r\nSelect to match your monitor & system: "));
  EXPECT_FALSE(Has(call.Sent(), "any key"));
  EXPECT_EQ(Log(), Entry("IN: SAMPLE CALLER 12:00 12-12-2026 2400 Mono", "12:00 None ANSI - Aborted Game"));
  EXPECT_FALSE(RecordSaved());
}

TEST_F(WholeCall, MonochromeChoiceKeepsMonoInTheLog) {
  Drop("45", "NG");
  Keys({"M", "4", "Y"});
  EXPECT_EQ(RunCall(), 0);
  // Yellow menu text reaches a monochrome terminal as bright white.
  EXPECT_TRUE(Has(call.Sent(), "\x1b[1;37m\x1b[10;28H[1] Play Tarvolin"));
  EXPECT_EQ(Log(), Entry("IN: SAMPLE CALLER 12:00 12-12-2026 2400 Mono", "12:00 Quit Before Playing"));
}

TEST_F(WholeCall, TimeCutForMidnightInMultiNodeOperation) {
  for (const char* answer : {"N", "Y"}) {
    CallRun r;
    r.Config(2, "Y");
    r.Drop("60", "GR");
    r.call.clock.Set(23, 30, 0);
    r.Keys({"x", answer, "4", "Y"});  // "x" is ignored by the question
    EXPECT_EQ(r.RunCall(), 0);
    const std::string& sent = r.call.Sent();
    EXPECT_TRUE(Has(sent, "Multi-Node Operation"));
    EXPECT_TRUE(Has(sent,
                    "\r\nYour time has been adjusted to 30 minutes for Maintenance at midnight.\r\n"
                    "\r\nDo you wish to proceed [Y]es / [N]o ?"));
    EXPECT_FALSE(Has(sent, "any key"));
    std::string inLine = "IN: SAMPLE CALLER 23:30 12-12-2026 2400 Color";
    if (std::string(answer) == "N") {
      EXPECT_EQ(r.Log(), Entry(inLine, "23:30 Selected No, To Time Adjustment"));
      EXPECT_FALSE(r.RecordSaved());
    } else {
      EXPECT_EQ(r.Log(), Entry(inLine, "23:30 Quit Before Playing"));
    }
  }
}

TEST_F(WholeCall, PlayingMarksTodayAndStartsTheGame) {
  Keys({"x", "1"});
  EXPECT_EQ(RunCall(), 0);
  EXPECT_EQ(Log(), Entry(in, "12:05 No-Input Time-Out"));
  Bytes file;
  std::string dat = call.ReadFile("TARVOLIN.DAT");
  file.assign(dat.begin(), dat.end());
  ASSERT_GE(file.size(), kPlayerRecordSize);
  PlayerRecord rec = DecodePlayer(PlayerBytes(file, 1));
  EXPECT_EQ(rec.PlayRecord.at(11), 'X');
  EXPECT_EQ(rec.PlayRecord.find('X'), 11u);
}

TEST_F(WholeCall, MissingLineThirteenIsAFatalError) {
  std::vector<std::string> lines = SampleConfigLines();
  lines.resize(12);
  call.WriteFile("TARVOLIN.CFG", CrLfLines(lines));
  call.Remote("x", 2.5);
  EXPECT_EQ(RunCall(), 0);
  EXPECT_EQ(call.ReadFile("TARVOLIN.ERR"), "Tarvolin ERROR 62 on 12-12-2026 at 12:00:02\r\n");
  EXPECT_EQ(call.ScreenRow(22), "Please notify SYSOP of program failure in Tarvolin");
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(Has(stderrText, "Unexplainable Error"));
}

TEST_F(WholeCall, AGameToTheNormalEnd) {
  Keys({"x", "1", "D", "Q", "N"});
  EXPECT_EQ(RunCall(), 0);
  EXPECT_EQ(Log(), Entry(in, "12:00 Normal Exit"));
  EXPECT_EQ(call.ScreenRow(3), "Closing the Tarvolin Door and Returning to SAMPLE BBS");
}

TEST_F(WholeCall, SysopAddsAMinuteDuringAGame) {
  Keys({"x", "1"});
  call.Local(kF1, 1);
  Keys({"D", "Q", "N"});
  EXPECT_EQ(RunCall(), 0);
  const std::string& sent = call.Sent();
  std::size_t before = sent.find("\x1b[5;18H44");
  ASSERT_NE(before, std::string::npos);
  EXPECT_NE(sent.find("\x1b[5;18H45", before), std::string::npos);
  EXPECT_EQ(Log(), Entry(in, "12:00 Normal Exit"));
}

TEST(ReadGamesPerDay, LineThirteenAsANumber) {
  for (auto [text, games] : {std::pair{"3", 3}, {"  3  ", 3}, {"2.6", 3}, {"x", 0}, {"", 0}, {"12 games", 12}}) {
    FakeCall call;
    std::vector<std::string> lines = SampleConfigLines();
    lines[12] = text;
    call.WriteFile("T.CFG", CrLfLines(lines));
    call.settings.ConfigFile = "T.CFG";
    ReadGamesPerDay(call.st, call.settings);
    EXPECT_EQ(call.settings.GamesPerDay, games) << text;
    EXPECT_EQ(call.st.session.GamesLeftThisCall, games);
  }
}

// A connected caller past the opening, with an hour left and the log on.
void OpenedCall(FakeCall& call) {
  call.ConnectCaller();
  call.st.time.CallOpened = true;
  call.settings.Config.LogSetting = "LOG";
  call.settings.Config.DoorTitle = "Tarvolin";
  call.settings.Config.BbsName = "SAMPLE BBS";
  call.settings.LogInLine = "IN: X";
  call.st.time.StartTime = 43200;
  call.st.time.Deadline = 43200 + 3600;
}

TEST(MainMenu, RefusalScreenForACallerWithoutGamesToday) {
  FakeCall call;
  Call& st = call.st;
  OpenedCall(call);
  st.session.MayPlay = false;
  st.session.CurrentPlayer.RecordNumber = 1;
  EXPECT_EQ(RunCall(st, MainMenu), 0);
  const std::string& sent = call.Sent();
  EXPECT_TRUE(Has(sent, "\x1b[1;35m\x1b[5;36HTarvolin"));
  EXPECT_TRUE(Has(sent, "\x1b[1;37m\x1b[40m\x1b[11;20HThis game may only be played once a day."));
  EXPECT_TRUE(Has(sent, "\x1b[1;31m\x1b[14;29HExiting\x1b[1;33m Tarvolin..."));
  EXPECT_NEAR(call.clock.now, 43205, 0.2);  // 5 seconds without a key
  EXPECT_EQ(call.ScreenRow(1), "");
  EXPECT_EQ(call.ScreenRow(3), "Closing the Tarvolin Door and Returning to SAMPLE BBS");
  EXPECT_TRUE(Has(call.ReadFile("TARVOLIN.LOG"), "OUT: 12:00 Already Played Today\r\n"));
  EXPECT_FALSE(call.Exists("TARVOLIN.DAT"));
}

// A name another call holds (on any node) is turned away before its record
// is read, on a screen laid out as the refusal above, and logged.
TEST(MainMenu, RefusalScreenForANamePlayingOnAnotherNode) {
  FakeCall call;
  Call& st = call.st;
  CallSettings& settings = call.settings;
  OpenedCall(call);
  settings.UserName = "SAMPLE CALLER";
  settings.GamesPerDay = 3;
  auto otherCall = call.disk.Hold("TARVOLIN.USE", HoldSlot("SAMPLE CALLER"));
  records_test::WritePlayers(call, {records_test::Player("SAMPLE CALLER", 300)});
  const std::string before = call.ReadFile("TARVOLIN.DAT");
  EXPECT_EQ(RunCall(st, [](Call& c) { LoadPlayer(c); }), 0);
  const std::string& sent = call.Sent();
  EXPECT_TRUE(Has(sent, "\x1b[1;35m\x1b[5;36HTarvolin"));
  EXPECT_TRUE(Has(sent, "\x1b[1;37m\x1b[40m\x1b[11;18HThis name is already playing on another node."));
  EXPECT_TRUE(Has(sent, "\x1b[1;31m\x1b[14;29HExiting\x1b[1;33m Tarvolin..."));
  EXPECT_EQ(call.ScreenRow(1), "");
  EXPECT_EQ(call.ScreenRow(3), "Closing the Tarvolin Door and Returning to SAMPLE BBS");
  EXPECT_TRUE(Has(call.ReadFile("TARVOLIN.LOG"), "OUT: 12:00 Already Playing On Another Node\r\n"));
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT"), before);
  EXPECT_EQ(st.session.CurrentPlayer.RecordNumber, 0);
  // Once the other call has ended, the name plays.
  otherCall.reset();
  FakeCall next(call.disk);
  next.settings.UserName = "SAMPLE CALLER";
  LoadPlayer(next.st);
  EXPECT_EQ(next.st.session.CurrentPlayer.RecordNumber, 1);
}

}  // namespace
