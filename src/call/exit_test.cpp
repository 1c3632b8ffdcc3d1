#include "call/exit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "base/errors.h"
#include "call/door_test_files.h"
#include "call/fake_call.h"
#include "call/records_test_support.h"
#include "call/screen_output.h"
#include "call/supervision.h"

namespace {

const std::string kLogRule(58, '=');

std::vector<std::string> HelpLines() {
  return {"Tarvolin Door Game 1.6 by the Tarvolin project",
          "Tarvolin for Linux, an open peg solitaire door",
          std::string(63, '-'),
          "",
          "Valid command line parameters are:",
          "",
          "Use  TARVOLIN TARVOLIN.CFG        for batch mode.",
          "Use  TARVOLIN TARVOLIN.CFG LOCAL  for local mode.",
          "Use  TARVOLIN SETUP               or",
          "Use  TARVOLIN                     to create configuration file.",
          "",
          std::string(63, '-')};
}

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

struct StartupCase {
  std::string name;
  std::string commandLine;
  std::vector<std::string> config;    // empty: no configuration file
  std::string dropName, dropContent;  // dropName empty: no drop file
  std::vector<std::string> lines;     // the message, from row 1
  int number;                         // its error number in TARVOLIN.ERR
};
// Shown in test names and failures instead of the raw bytes.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> ConfigWith(int line, const std::string& value, int count = 13) {
  std::vector<std::string> lines = SampleConfigLines();
  lines[line - 1] = value;
  lines.resize(count);
  return lines;
}

std::vector<StartupCase> StartupCases() {
  const std::string okDrop = DoorSys("COM2:", "2400", "Sam", "45", "GR");
  return {
      {"TooManyWords", "A B C", SampleConfigLines(), "DOOR.SYS", okDrop,
       With({"Too Many Command Line Parameters...", ""}, HelpLines()), 255},
      {"SecondWordNotLocal", "TARVOLIN.CFG REMOTE", SampleConfigLines(), "DOOR.SYS", okDrop,
       With({"Invalid Parameters...", ""}, HelpLines()), 255},
      {"SetupCannotStart",
       "",
       {},
       "",
       "",
       {"An error has occured while running the Set-Up program...", "Please contact author of this error..."},
       53},
      {"ConfigMissing", "TARVOLIN.CFG", {}, "", "", {"Configuration File 'TARVOLIN.CFG' Not Found...", ""}, 53},
      {"ConfigShort",
       "TARVOLIN.CFG",
       ConfigWith(1, "2", 11),
       "DOOR.SYS",
       okDrop,
       {"Error Reading Configuration File... Aborting..."},
       62},
      {"PortLineUnsplittable",
       "TARVOLIN.CFG",
       ConfigWith(1, "10"),
       "DOOR.SYS",
       okDrop,
       {"Error Reading Configuration File... Aborting..."},
       5},
      {"DropFileMissing",
       "TARVOLIN.CFG",
       SampleConfigLines(),
       "",
       "",
       {"Error Occured Opening DOOR.SYS file...", "Reason For Error 'File Not Found'. Check Path & Name."},
       53},
      {"DropFileUnknown",
       "TARVOLIN.CFG",
       ConfigWith(5, "USER.INF"),
       "USER.INF",
       "x\r\n",
       {"Invalid BBS Caller Information File Used...", std::string(49, '-'), "Use One Of These Below:",
        "     Wildcat 3.0, PCBoard, GAP use DOOR.SYS", "     Wildcat 2.X, 1.13         use CALLINFO.BBS",
        "     Spitfire                  use SFDOORS.DAT", "     QBBS, RA, RBBS & TAG      use DORINFOx.DEF",
        "     Mystic, Synchronet, WWIV  use DOOR32.SYS", std::string(49, '-')},
       255},
      {"DorInfoSpeedWithoutBlank",
       "TARVOLIN.CFG",
       ConfigWith(5, "DORINFO1.DEF"),
       "DORINFO1.DEF",
       CrLfLines({"", "", "", "COM1", "2400BAUD", "", "A", "B", "", "1", "", "30"}),
       {"An error has occured while setting users time...", "Please contact author of this error..."},
       5},
  };
}

class StartupMessage : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupMessage, ShownLocallyAndToTheBbsThenEnds) {
  const StartupCase& c = GetParam();
  FakeCall call;
  if (!c.config.empty()) call.WriteFile("TARVOLIN.CFG", CrLfLines(c.config));
  if (!c.dropName.empty()) call.WriteFile(c.dropName, c.dropContent);
  ::testing::internal::CaptureStderr();
  int code = call.Run(c.commandLine);
  std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  std::string expectedStderr;
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    EXPECT_EQ(call.ScreenRow(static_cast<int>(i) + 1), c.lines[i]) << "row " << i + 1;
    expectedStderr += c.lines[i] + "\n";
  }
  EXPECT_EQ(call.ScreenRow(static_cast<int>(c.lines.size()) + 1), "");
  EXPECT_EQ(stderrText, expectedStderr);
  EXPECT_EQ(call.Sent(), "");
  EXPECT_FALSE(call.line.isOpen);
  EXPECT_EQ(call.ReadFile("TARVOLIN.LOG"), "");
  // The line the sysop finds after the message has gone, in the usual form.
  EXPECT_EQ(call.ReadFile("TARVOLIN.ERR"),
            "Tarvolin ERROR " + std::to_string(c.number) + " on 12-12-2026 at 12:00:00\r\n");
  // The same words are kept for the sysop's normal screen.
  std::vector<std::string> words = c.lines;
  while (words.back().empty()) words.pop_back();
  EXPECT_EQ(call.st.LastWords, words);
}

INSTANTIATE_TEST_SUITE_P(Steps, StartupMessage, ::testing::ValuesIn(StartupCases()),
                         [](const auto& param) { return param.param.name; });

// Runs `part` as the whole of a call, ended at the top; the exit code.
int RunPart(Call& st, const std::function<void(Call&)>& part) {
  ::testing::internal::CaptureStderr();
  int code = RunCall(st, part);
  ::testing::internal::GetCapturedStderr();
  return code;
}

[[noreturn]] void Fail(int number) { throw DoorError(number, "failed"); }

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(StartupMessageStep7, ReadingTheDropFileFailed) {
  FakeCall call;
  call.st.StartupStep = 7;
  call.settings.Config.DropFileName = "DOOR.SYS";
  EXPECT_EQ(RunPart(call.st, [](Call&) { Fail(57); }), 0);
  EXPECT_EQ(call.ScreenRow(1), "Error Occured Accessing DOOR.SYS file...");
  EXPECT_EQ(call.ScreenRow(2), "Reason For Error Unknown. Please contact Author for help.");
}

// The opening refuses the call (a door directory whose locks stay on this
// machine): its line in the error file, its message on the sysop's console
// and for the BBS, nothing for the caller and no log entry; with the error
// file unwritable the message is still shown.
TEST(CallRefused, ErrorLineThenTheStartupMessage) {
  for (bool errorFileWritable : {true, false}) {
    SCOPED_TRACE(errorFileWritable ? "error file writable" : "error file unwritable");
    FakeCall call;
    call.settings.MultiNode = true;
    call.settings.Config.LogSetting = "LOG";
    if (!errorFileWritable) call.disk.MakeDirectory("TARVOLIN.ERR");
    call.clock.Set(21, 7, 45.6);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunCall(call.st, [](Call&) { throw CallRefused{75, {"Refused...", "", "The fix."}}; }), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Refused...\n\nThe fix.\n");
    if (errorFileWritable) {
      EXPECT_EQ(call.ReadFile("TARVOLIN.ERR"), "Tarvolin ERROR 75 on 12-12-2026 at 21:07:45\r\n");
    }
    EXPECT_EQ(call.ScreenRow(1), "Refused...");
    EXPECT_EQ(call.ScreenRow(2), "");
    EXPECT_EQ(call.ScreenRow(3), "The fix.");
    EXPECT_EQ(call.Sent(), "");
    EXPECT_FALSE(call.Exists("TARVOLIN.LOG"));
  }
}

// A connected caller whose configuration has been read.
struct OpenedCall {
  FakeCall call;
  Call& st = call.st;
  CallSettings& settings = call.settings;
  OpenedCall() {
    call.ConnectCaller();
    st.time.CallOpened = true;
    settings.Config.LogSetting = "LOG";
    settings.Config.DoorTitle = "Tarvolin";
    settings.Config.BbsName = "SAMPLE BBS";
    settings.LogInLine = "IN: SAMPLE CALLER 21:04 12-31-1994 2400 Color";
    st.time.StartTime = static_cast<int>(call.clock.now);
    st.time.Deadline = st.time.StartTime + 3600;
    DrawStatusLines(st);
  }
};

TEST(FatalError, ReportsOnBothScreensAndInTheErrorFile) {
  OpenedCall c;
  c.call.clock.Set(21, 7, 45.6);
  c.call.clock.date = "12-31-1994";
  c.settings.MultiNode = true;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunCall(c.st, [](Call&) { throw DoorError(53, "TARVOLIN.HPS: gone"); }), 0);
  std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.ERR"), "Tarvolin ERROR 53 on 12-31-1994 at 21:07:45\r\n");
  EXPECT_EQ(c.call.ScreenRow(21), "File not found");
  EXPECT_EQ(c.call.ScreenRow(22), "Please notify SYSOP of program failure in Tarvolin");
  const std::string white = "\x1b[1;37m\x1b[40m";
  std::string tail = white + "File not found\r\n" + white + "Please notify SYSOP of program failure in Tarvolin\r\n";
  EXPECT_EQ(c.call.Sent().substr(c.call.Sent().size() - tail.size()), tail);
  EXPECT_EQ(stderrText,
            "Tarvolin ERROR 53: File not found (TARVOLIN.HPS: gone)\n"
            "Please notify SYSOP of program failure in Tarvolin\n");
  EXPECT_TRUE(c.call.line.closed);
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.LOG"), "");
}

// The words kept for the sysop's normal screen: the report, and what its
// number means, which the screens do not say for most numbers.
TEST(FatalError, LastWordsSayWhatTheNumberMeans) {
  const std::pair<int, std::string> cases[] = {
      {62, "Tarvolin ERROR 62: a file ended early (TARVOLIN.CFG: no line 13)"},
      {1005, "Tarvolin ERROR 1005: system error: Input/output error (TARVOLIN.CFG: no line 13)"}};
  for (const auto& [number, meaning] : cases) {
    OpenedCall c;
    ::testing::internal::CaptureStderr();
    RunCall(c.st, [number](Call&) { throw DoorError(number, "TARVOLIN.CFG: no line 13"); });
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.st.LastWords,
              (std::vector<std::string>{"Unexplainable Error", "Please notify SYSOP of program failure in Tarvolin",
                                        meaning}));
  }
}

TEST(FatalError, DateAndTimeOfOneClockReading) {
  // A clock that passes midnight between two reads: the error line must not
  // pair one day's date with the next day's time.
  class MidnightClock : public FakeClock {
   public:
    ClockReading Now() const override {
      ClockReading reading = FakeClock::Now();
      if (++reads_ % 2 == 0) return {"12-13-2026", 0.5};
      return reading;
    }

   private:
    mutable int reads_ = 0;
  };
  FakeCall call;
  MidnightClock clock;
  clock.Set(23, 59, 59.5);
  Call st{Adapters{clock, call.console, call.line, call.idler, call.starter, call.files}, call.settings};
  EXPECT_EQ(RunPart(st, [](Call&) { Fail(53); }), 0);
  std::string line = call.ReadFile("TARVOLIN.ERR");
  EXPECT_TRUE(line == "Tarvolin ERROR 53 on 12-12-2026 at 23:59:59\r\n" ||
              line == "Tarvolin ERROR 53 on 12-13-2026 at 00:00:00\r\n")
      << line;
}

TEST(FatalError, MessagesByNumber) {
  const std::pair<int, std::string> cases[] = {{57, "Comm Port I/O Error"},
                                               {64, "Bad file name specified"},
                                               {70, "Permission denied"},
                                               {76, "Path Not Found"},
                                               {62, "Unexplainable Error"}};
  for (const auto& [number, text] : cases) {
    OpenedCall c;
    RunPart(c.st, [number](Call&) { Fail(number); });
    EXPECT_EQ(c.call.ScreenRow(21), text);
  }
}

TEST(LockRetry, RetriesRefusalsOnlyInMultiNodeOperation) {
  OpenedCall c;
  int attempts = 0;
  auto refusedTwice = [&] {
    if (++attempts <= 2) throw DoorError(70, "held by another node");
  };
  c.settings.MultiNode = false;
  EXPECT_THROW(WithLockRetry(c.st, refusedTwice), DoorError);
  EXPECT_EQ(attempts, 1);
  c.settings.MultiNode = true;
  attempts = 0;
  double before = c.call.clock.now;
  WithLockRetry(c.st, refusedTwice);
  EXPECT_EQ(attempts, 3);
  EXPECT_NEAR(c.call.clock.now - before, 2.0, 0.01);
  // Other failures are not retried.
  EXPECT_THROW(WithLockRetry(c.st, [] { throw DoorError(53, "gone"); }), DoorError);
}

TEST(LockRetry, TheTwentySixthRefusalIsFatal) {
  OpenedCall c;
  c.settings.MultiNode = true;
  // Another node holds the log for the whole wait.
  auto held = c.call.files.Open("TARVOLIN.LOG", OpenMode::Append, Access::Exclusive);
  const double before = c.call.clock.now;
  RunPart(c.st, [](Call& st) { WriteLogEntry(st, kExitNormal); });
  EXPECT_NEAR(c.call.clock.now - before, 26.0, 0.01);  // a pause after each of the 26 refusals
  EXPECT_EQ(c.call.ScreenRow(21), "Permission denied");
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.ERR").substr(0, 18), "Tarvolin ERROR 70 ");
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.LOG"), "");
}

TEST(ActivityLog, EntryOnlyWhenLineSevenSaysLog) {
  for (auto [setting, written] : {std::pair{"LOG", true}, {"log", true}, {"", false}, {"NOLOG", false}}) {
    OpenedCall c;
    c.settings.Config.LogSetting = setting;
    c.call.clock.Set(21, 19, 59.9);
    WriteLogEntry(c.st, kExitNormal);
    WriteLogEntry(c.st, kExitForcedBySysop);
    std::string entry = kLogRule + "\r\nIN: SAMPLE CALLER 21:04 12-31-1994 2400 Color\r\nOUT: 21:19 ";
    EXPECT_EQ(c.call.ReadFile("TARVOLIN.LOG"),
              written ? entry + "Normal Exit\r\n" + entry + "Forced Off By Sysop\r\n" : "")
        << setting;
    EXPECT_EQ(c.call.Exists("TARVOLIN.LOG"), written);
  }
}

TEST(CallEnding, ScreensByReason) {
  const std::string kEarlier = "Earlier text of ours, from before, still there";
  struct Case {
    ExitReasonCode reason;
    std::string row1;
    std::string logText;
  };
  const Case cases[] = {
      {kExitAlreadyPlayed, "", "Already Played Today"},
      {kExitQuitBeforePlaying, "Updating Records & Bulletins.....", "Quit Before Playing"},
      {kExitCarrierDropped, "Updating Records & Bulletins....." + kEarlier.substr(33), "Carrier Dropped"},
  };
  for (const Case& k : cases) {
    OpenedCall c;
    Text(c.st.screens, 1, 1, Colour::Grey, Colour::Black, kEarlier);
    Text(c.st.screens, 23, 1, Colour::Grey, Colour::Black, "kept row");
    if (k.reason == kExitCarrierDropped) c.st.screens.caller = CallerLine::Gone;
    c.call.ClearSent();
    EXPECT_EQ(RunCall(c.st, [&k](Call&) { throw CallEnd{k.reason}; }), 0);
    EXPECT_EQ(c.call.ScreenRow(1), k.row1) << k.reason;
    EXPECT_EQ(c.call.ScreenRow(3), "Closing the Tarvolin Door and Returning to SAMPLE BBS");
    EXPECT_EQ(c.call.ScreenRow(5), "Please Wait...");
    EXPECT_EQ(c.call.ScreenRow(23), k.reason == kExitCarrierDropped ? "kept row" : "");
    // The notice is kept for the sysop's normal screen, the status lines not.
    const std::vector<std::string>& words = c.st.LastWords;
    EXPECT_NE(std::find(words.begin(), words.end(), "Closing the Tarvolin Door and Returning to SAMPLE BBS"),
              words.end());
    EXPECT_EQ(words.back(), k.reason == kExitCarrierDropped ? "kept row" : "Please Wait...") << k.reason;
    EXPECT_NE(c.call.ReadFile("TARVOLIN.LOG").find("OUT: 12:00 " + k.logText + "\r\n"), std::string::npos);
    // No record was loaded: nothing to save, no bulletins.
    EXPECT_FALSE(c.call.Exists("TARVOLIN.DAT"));
    EXPECT_TRUE(c.call.line.closed);
  }
}

// A call ending with the caller's record loaded (record 1 of the player
// file) and the bulletins configured.
struct EndingCall : OpenedCall {
  EndingCall() {
    st.session.CurrentPlayer.RecordNumber = 1;
    st.session.CurrentPlayer.PlayerName = "SAMPLE CALLER";
    settings.Config.AsciiBulletinFile = "BULLETIN.TXT";
    settings.Config.AnsiBulletinFile = "BULLETIN.ANS";
  }
  // Ends the call for `reason`; what the BBS was told on standard error.
  std::string EndFor(ExitReasonCode reason) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunCall(st, [reason](Call&) { throw CallEnd{reason}; }), 0);
    return ::testing::internal::GetCapturedStderr();
  }
  // Makes the door's file `name` impossible to write: a directory of that name.
  void Refuse(const std::string& name) { call.disk.MakeDirectory(name); }
};

const std::string kNotice = "Please notify SYSOP of program failure in Tarvolin";

TEST(FailureWhileEnding, RefusedSaveIsReportedOnceAndEndsTheCall) {
  EndingCall c;
  c.Refuse("TARVOLIN.DAT");
  std::string told = c.EndFor(kExitQuitBeforePlaying);
  EXPECT_EQ(Count(c.call.Sent(), kNotice), 1);
  EXPECT_EQ(Count(told, kNotice), 1);
  EXPECT_EQ(c.call.ScreenRow(21), "Bad file name specified");
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.ERR"), "Tarvolin ERROR 64 on 12-12-2026 at 12:00:00\r\n");
  // The end stopped at the failed save: no bulletins, no log entry.
  EXPECT_FALSE(c.call.Exists("BULLETIN.TXT"));
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.LOG"), "");
  EXPECT_TRUE(c.call.line.closed);
}

TEST(FailureWhileEnding, RefusedLogIsReportedOnceAfterTheUpdate) {
  for (ExitReasonCode reason : {kExitNormal, kExitForcedBySysop, kExitCarrierDropped}) {
    EndingCall c;
    if (reason == kExitCarrierDropped) c.st.screens.caller = CallerLine::Gone;
    c.Refuse("TARVOLIN.LOG");
    std::string told = c.EndFor(reason);
    EXPECT_EQ(Count(told, kNotice), 1) << reason;
    EXPECT_EQ(Count(c.call.Sent(), kNotice), reason == kExitCarrierDropped ? 0 : 1) << reason;
    EXPECT_EQ(c.call.ReadFile("TARVOLIN.ERR"), "Tarvolin ERROR 64 on 12-12-2026 at 12:00:00\r\n") << reason;
    // F10 ends without the update; the others saved first.
    EXPECT_EQ(c.call.Exists("BULLETIN.TXT"), reason != kExitForcedBySysop) << reason;
    EXPECT_TRUE(c.call.line.closed) << reason;
  }
}

TEST(FailureWhileEnding, AFailedReportIsNotReportedAgain) {
  struct Case {
    const char* what;
    std::function<void(Call&)> part;
  };
  const Case cases[] = {
      {"a failure in the call", [](Call&) { Fail(53); }},
      {"a failure while ending", [](Call&) { throw CallEnd{kExitNormal}; }},
  };
  for (const Case& k : cases) {
    EndingCall c;
    c.Refuse("TARVOLIN.LOG");
    c.Refuse("TARVOLIN.ERR");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunCall(c.st, k.part), 0) << k.what;
    std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(told, kNotice), 1) << k.what;
    EXPECT_EQ(Count(c.call.Sent(), kNotice), 1) << k.what;
    EXPECT_EQ(c.call.ScreenRow(22), kNotice) << k.what;
    EXPECT_TRUE(c.call.line.closed) << k.what;
  }
}

TEST(CallEnding, AHangUpWhileEndingStartsNoSecondEnd) {
  // The caller hangs up while the end of the call waits for the player file,
  // which another node holds: the call still ends once, for its own reason.
  EndingCall c;
  records_test::BriefSleepIdler idler{c.call.clock};
  c.call.settings.MultiNode = true;
  Call st{Adapters{c.call.clock, c.call.console, c.call.line, idler, c.call.starter, c.call.files}, c.call.settings};
  st.session.CurrentPlayer = c.st.session.CurrentPlayer;
  st.screens.caller = CallerLine::Open;
  auto held = c.call.files.Open("TARVOLIN.DAT", OpenMode::ReadWriteCreate, Access::Exclusive);
  idler.onFirstIdle = [&] {
    c.call.line.carrierLost = true;
    held->Close();
  };
  EXPECT_EQ(RunCall(st, [](Call&) { throw CallEnd{kExitQuitBeforePlaying}; }), 0);
  EXPECT_EQ(idler.idleCalls, 1);
  std::string log = c.call.ReadFile("TARVOLIN.LOG");
  EXPECT_EQ(Count(log, "OUT: "), 1);
  EXPECT_NE(log.find("OUT: 12:00 Quit Before Playing\r\n"), std::string::npos) << log;
  EXPECT_NE(c.call.Sent().find("Please Wait..."), std::string::npos);
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.ERR"), "");
  EXPECT_TRUE(c.call.line.closed);
}

}  // namespace
