#include "call/exit.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/errors.h"
#include "call/door_test_files.h"
#include "call/screen_output.h"
#include "call/supervision.h"
#include "call/fake_call.h"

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
  std::vector<std::string> config;   // empty: no configuration file
  std::string dropName, dropContent;  // dropName empty: no drop file
  std::vector<std::string> lines;    // the message, from row 1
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
       With({"Too Many Command Line Parameters...", ""}, HelpLines())},
      {"SecondWordNotLocal", "TARVOLIN.CFG REMOTE", SampleConfigLines(), "DOOR.SYS", okDrop,
       With({"Invalid Parameters...", ""}, HelpLines())},
      {"SetupCannotStart", "", {}, "", "",
       {"An error has occured while running the Set-Up program...", "Please contact author of this error..."}},
      {"ConfigMissing", "TARVOLIN.CFG", {}, "", "", {"Configuration File 'TARVOLIN.CFG' Not Found...", ""}},
      {"ConfigShort", "TARVOLIN.CFG", ConfigWith(1, "2", 11), "DOOR.SYS", okDrop,
       {"Error Reading Configuration File... Aborting..."}},
      {"PortLineUnsplittable", "TARVOLIN.CFG", ConfigWith(1, "10"), "DOOR.SYS", okDrop,
       {"Error Reading Configuration File... Aborting..."}},
      {"DropFileMissing", "TARVOLIN.CFG", SampleConfigLines(), "", "",
       {"Error Occured Opening DOOR.SYS file...", "Reason For Error 'File Not Found'. Check Path & Name."}},
      {"DropFileUnknown", "TARVOLIN.CFG", ConfigWith(5, "USER.INF"), "USER.INF", "x\r\n",
       {"Invalid BBS Caller Information File Used...", std::string(49, '-'), "Use One Of These Below:",
        "     Wildcat 3.0, PCBoard, GAP use DOOR.SYS", "     Wildcat 2.X, 1.13         use CALLINFO.BBS",
        "     Spitfire                  use SFDOORS.DAT", "     QBBS, RA, RBBS & TAG      use DORINFOx.DEF",
        "     Mystic, Synchronet, WWIV  use DOOR32.SYS", std::string(49, '-')}},
      {"DorInfoSpeedWithoutBlank", "TARVOLIN.CFG", ConfigWith(5, "DORINFO1.DEF"), "DORINFO1.DEF",
       CrLfLines({"", "", "", "COM1", "2400BAUD", "", "A", "B", "", "1", "", "30"}),
       {"An error has occured while setting users time...", "Please contact author of this error..."}},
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
  EXPECT_EQ(call.line.sent, "");
  EXPECT_FALSE(call.line.isOpen);
  EXPECT_EQ(call.ReadFile("TARVOLIN.LOG"), "");
  EXPECT_EQ(call.ReadFile("TARVOLIN.ERR"), "");
}

INSTANTIATE_TEST_SUITE_P(Steps, StartupMessage, ::testing::ValuesIn(StartupCases()),
                         [](const auto& param) { return param.param.name; });

TEST(StartupMessageStep7, ReadingTheDropFileFailed) {
  FakeCall call;
  call.st.StartupStep = 7;
  call.st.Config.DropFileName = "DOOR.SYS";
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(ErrorTrap(call.st, DoorError(57, "read")), ProgramEnd);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(call.ScreenRow(1), "Error Occured Accessing DOOR.SYS file...");
  EXPECT_EQ(call.ScreenRow(2), "Reason For Error Unknown. Please contact Author for help.");
}

// A connected caller whose configuration has been read.
struct OpenedCall {
  FakeCall call;
  DoorState& st = call.st;
  OpenedCall() {
    call.ConnectCaller();
    st.CallPhase = 2;
    st.Config.LogSetting = "LOG";
    st.Config.DoorTitle = "Tarvolin";
    st.Config.BbsName = "SAMPLE BBS";
    st.LogInLine = "IN: SAMPLE CALLER 21:04 12-31-1994 2400 Color";
    st.StartTime = static_cast<int>(call.clock.now);
    st.Deadline = st.StartTime + 3600;
    DrawStatusLines(st);
  }
};

TEST(FatalError, ReportsOnBothScreensAndInTheErrorFile) {
  OpenedCall c;
  c.call.clock.Set(21, 7, 45.6);
  c.call.clock.date = "12-31-1994";
  c.st.MultiNode = true;
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(FatalError(c.st, 53), ProgramEnd);
  std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.ERR"), "Tarvolin ERROR 53 on 12-31-1994 at 21:07:45\r\n");
  EXPECT_EQ(c.call.ScreenRow(21), "File not found");
  EXPECT_EQ(c.call.ScreenRow(22), "Please notify SYSOP of program failure in Tarvolin");
  const std::string white = "\x1b[1;37m\x1b[40m";
  std::string tail = white + "File not found\r\n" + white + "Please notify SYSOP of program failure in Tarvolin\r\n";
  EXPECT_EQ(c.call.line.sent.substr(c.call.line.sent.size() - tail.size()), tail);
  EXPECT_NE(stderrText.find("Please notify SYSOP of program failure in Tarvolin"), std::string::npos);
  EXPECT_TRUE(c.call.line.closed);
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.LOG"), "");
  // A second failure ends at once, without a second report.
  EXPECT_THROW(FatalError(c.st, 70), ProgramEnd);
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.ERR"), "Tarvolin ERROR 53 on 12-31-1994 at 21:07:45\r\n");
}

TEST(FatalError, MessagesByNumber) {
  const std::pair<int, std::string> cases[] = {{57, "Comm Port I/O Error"}, {64, "Bad file name specified"},
                                               {70, "Permission denied"},   {76, "Path Not Found"},
                                               {62, "Unexplainable Error"}};
  for (const auto& [number, text] : cases) {
    OpenedCall c;
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(FatalError(c.st, number), ProgramEnd);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.call.ScreenRow(21), text);
  }
}

TEST(LockRetry, RetriesRefusalsOnlyInMultiNodeOperation) {
  OpenedCall c;
  int attempts = 0;
  auto refusedTwice = [&] {
    if (++attempts <= 2) throw DoorError(70, "held by another node");
  };
  c.st.MultiNode = false;
  EXPECT_THROW(WithLockRetry(c.st, refusedTwice), DoorError);
  EXPECT_EQ(attempts, 1);
  c.st.MultiNode = true;
  attempts = 0;
  double before = c.call.clock.now;
  WithLockRetry(c.st, refusedTwice);
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(c.st.LockRetries, 2);  // reset by the file routines, not here
  EXPECT_NEAR(c.call.clock.now - before, 2.0, 0.01);
  // Other failures are not retried.
  EXPECT_THROW(WithLockRetry(c.st, [] { throw DoorError(53, "gone"); }), DoorError);
}

TEST(LockRetry, TheTwentySixthRefusalIsFatal) {
  OpenedCall c;
  c.st.MultiNode = true;
  c.st.LockRetries = 0;
  // Another node holds the log for the whole wait.
  auto held = c.call.files.Open("TARVOLIN.LOG", OpenMode::Append, Access::Exclusive);
  ::testing::internal::CaptureStderr();
  double before = c.call.clock.now;
  EXPECT_THROW(WriteLogEntry(c.st, kExitNormal), ProgramEnd);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NEAR(c.call.clock.now - before, 26.0, 0.05);  // a pause after each of 26 refusals
  EXPECT_EQ(c.call.ScreenRow(21), "Permission denied");
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.ERR").substr(0, 18), "Tarvolin ERROR 70 ");
  EXPECT_EQ(c.call.ReadFile("TARVOLIN.LOG"), "");
}

TEST(ActivityLog, EntryOnlyWhenLineSevenSaysLog) {
  for (auto [setting, written] : {std::pair{"LOG", true}, {"log", true}, {"", false}, {"NOLOG", false}}) {
    OpenedCall c;
    c.st.Config.LogSetting = setting;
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

TEST(ExitDoor, ScreensByReason) {
  const std::string kEarlier = "Earlier text of ours, from before, still there";
  struct Case {
    int reason;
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
    c.st.PendingText = kEarlier;
    PrintAt(c.st, 1, 1, 7, 0, 0);
    c.st.PendingText = "kept row";
    PrintAt(c.st, 23, 1, 7, 0, 0);
    if (k.reason == kExitCarrierDropped) c.st.LocalMode = true;
    c.st.ExitReason = k.reason;
    c.call.line.ClearSent();
    EXPECT_THROW(ExitDoor(c.st), ProgramEnd);
    EXPECT_EQ(c.call.ScreenRow(1), k.row1) << k.reason;
    EXPECT_EQ(c.call.ScreenRow(3), "Closing the Tarvolin Door and Returning to SAMPLE BBS");
    EXPECT_EQ(c.call.ScreenRow(5), "Please Wait...");
    EXPECT_EQ(c.call.ScreenRow(23), k.reason == kExitCarrierDropped ? "kept row" : "");
    EXPECT_NE(c.call.ReadFile("TARVOLIN.LOG").find("OUT: 12:00 " + k.logText + "\r\n"), std::string::npos);
    // No record was loaded: nothing to save, no bulletins.
    EXPECT_FALSE(c.call.Exists("TARVOLIN.DAT"));
    EXPECT_TRUE(c.call.line.closed);
  }
}

}  // namespace
