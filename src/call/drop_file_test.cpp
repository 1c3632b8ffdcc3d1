#include "call/drop_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/errors.h"
#include "call/door_test_files.h"
#include "call/fake_call.h"
#include "platform/test_pty.h"

namespace {

// Lines of a drop file: {line number, text}; the others are empty.
std::string DropText(int count, const std::vector<std::pair<int, std::string>>& set) {
  std::vector<std::string> lines(count, "");
  for (const auto& [n, text] : set) lines[n - 1] = text;
  return CrLfLines(lines);
}

struct DropCase {
  std::string name;  // configured drop file name
  std::string content;
  std::string userName;
  int seconds;  // SecondsLeft
  int graphics;
  bool local;
  std::string baud;
  std::string port;  // port opened ("" when none)
};
// Shown in test names and failures instead of the raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropFile : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropFile, TellsTheCaller) {
  const DropCase& c = GetParam();
  FakeCall call;
  call.WriteFile(c.name, c.content);
  call.settings.Config.DropFileName = c.name;
  call.settings.Config.DropFilePath = c.name;
  call.settings.Config.ComPort = "2";
  ReadDropFile(call.st, call.settings);
  EXPECT_EQ(call.settings.UserName, c.userName);
  EXPECT_EQ(call.st.time.SecondsLeft, c.seconds);
  EXPECT_EQ(call.settings.GraphicsMode, c.graphics);
  EXPECT_EQ(call.settings.LocalMode, c.local);
  EXPECT_EQ(call.settings.BaudText, c.baud);
  EXPECT_EQ(CallerConnected(call.st.screens), !c.port.empty());
  EXPECT_EQ(call.line.isOpen, !c.port.empty());
  if (!c.port.empty()) {
    EXPECT_EQ(call.line.settings.port, c.port);
    EXPECT_EQ(call.line.carrierMode, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DropFile,
    ::testing::Values(
        DropCase{"DOOR.SYS", DoorSys("COM2:", " 2400 ", " sample caller ", "45", "GR"), "SAMPLE CALLER", 2695, 1, false,
                 "2400", "2"},
        DropCase{"door.sys", DoorSys("COM0:", "2400", "Sam", "150", "NG"), "SAM", 5935, 0, true, "Local", ""},
        DropCase{"DOOR.SYS", DropText(3, {{1, "COM1:"}}), "", -5, 0, false, "", "2"},  // short
        DropCase{"CALLINFO.BBS", DropText(30, {{1, "Ann Lee"}, {2, "3"}, {5, "30"}, {6, "COLOR"}}), "ANN LEE", 1795, 1,
                 false, "9600", "2"},
        DropCase{"CALLINFO.BBS", DropText(30, {{1, "Ann"}, {2, "8"}, {5, "30"}, {6, "color"}}), "ANN", 1795, 0, false,
                 "", "2"},
        DropCase{"CALLINFO.BBS", DropText(30, {{1, "Ann"}, {28, "LOCAL"}}), "ANN", -5, 0, true, "Local", ""},
        DropCase{"CALLINFO.BBS", DropText(2, {{1, "Ann"}}), "ANN", -5, 0, false, "2400", "2"},  // short
        DropCase{"SFDOORS.DAT", DropText(9, {{2, "Bo"}, {5, " 14400 "}, {7, "20.6"}, {9, "TRUE"}}), "BO", 1255, 1,
                 false, "14400", "2"},
        DropCase{"SFDOORS.DAT", DropText(9, {{2, "Bo"}, {5, "0"}, {7, "20"}, {9, "FALSE"}}), "BO", 1195, 0, true,
                 "Local", ""},
        DropCase{"SFDOORS.DAT", DropText(1, {}), "", -5, 0, true, "Local", ""},  // short: local
        DropCase{"DORINFO1.DEF",
                 DropText(13, {{4, "COM1"}, {5, "2400 BAUD,N,8,1"}, {7, " Cy "}, {8, " Dee "}, {10, "1"}, {12, "60"}}),
                 "CY DEE", 3595, 1, false, "2400", "2"},
        DropCase{"dorinfo3.def", DropText(13, {{4, "COM0"}, {5, "0"}, {7, "Cy"}, {8, "Dee"}, {10, "0"}, {12, "9"}}),
                 "CY DEE", 535, 0, true, "Local", ""},
        DropCase{"DORINFO1.DEF",
                 DropText(13, {{4, "COM1"}, {5, "57600"}, {7, "En"}, {8, "Igma"}, {10, "1"}, {12, "30"}}), "EN IGMA",
                 1795, 1, false, "57600", "2"},
        // Comm type 0 is a caller on the configured line, not local mode.
        DropCase{"DOOR32.SYS", DropText(10, {{1, "0"}, {2, "0"}, {6, "Dora"}, {9, "5"}, {10, "2"}}), "DORA", 295, 1,
                 false, "Local", "2"},
        DropCase{"door32.sys", DropText(10, {{1, "2"}, {2, "-1"}, {3, "38400"}, {6, "Dora"}, {9, "5"}, {10, "0"}}),
                 "DORA", 295, 0, false, "38400", "2"},
        // Control codes in a name or speed become "?" (blanks at the ends still go).
        DropCase{"DOOR.SYS", DoorSys("COM0:", "", " \x1b[2Jeve\x07\t\x7f\x01 ", "10", "GR"), "?[2JEVE????", 595, 1,
                 true, "Local", ""},
        DropCase{"DOOR.SYS", DoorSys("COM1:", "\x1b[31m2400\t", "eve", "10", "GR"), "EVE", 595, 1, false, "?[31m2400?",
                 "2"},
        DropCase{"DORINFO1.DEF", DropText(13, {{4, "COM0"}, {7, "\x1b[5m"}, {8, std::string("x\0y", 3)}}), "?[5M X?Y",
                 -5, 1, true, "Local", ""}));

// Runs ReadDropFile and returns the StartupStep of its failure (0: none).
int FailureStep(FakeCall& call, const std::string& name, const std::string& content, const std::string& path = "") {
  if (!content.empty()) call.WriteFile(name, content);
  call.settings.Config.DropFileName = name;
  call.settings.Config.DropFilePath = path.empty() ? name : path;
  call.settings.Config.ComPort = "1";
  try {
    ReadDropFile(call.st, call.settings);
  } catch (const DoorError& e) {
    EXPECT_EQ(e.Number() == 255, call.st.StartupStep == 10);
    return call.st.StartupStep;
  }
  return 0;
}

TEST(DropFileFailures, StepsOfEachFailure) {
  FakeCall call;
  EXPECT_EQ(FailureStep(call, "DOOR.SYS", ""), 6);                                                // missing
  EXPECT_EQ(FailureStep(call, "USERINFO.TXT", "x\r\n"), 10);                                      // no known kind
  EXPECT_EQ(FailureStep(call, "DORINFO1.DEF", DropText(13, {{4, "COM1"}, {5, "2400BAUD"}})), 8);  // no blank
  EXPECT_EQ(FailureStep(call, "DORINFO2.DEF", DropText(4, {})), 8);                               // no line 5
  EXPECT_EQ(FailureStep(call, "DORINFO4.DEF", DropText(4, {{4, "COM0"}})), 0);  // local: line 5 unused
  call.disk.MakeDirectory("DOOR.SYS");
  EXPECT_EQ(FailureStep(call, "DOOR.SYS", ""), 6);  // a directory
}

TEST(DropFileFailures, ExactNameFirstThenAnyLetterCase) {
  FakeCall call;
  call.disk.MakeDirectory("node1");
  call.WriteFile("node1/door.sys", DoorSys("COM0:", "", "lower", "10", "GR"));
  EXPECT_EQ(FailureStep(call, "DOOR.SYS", "", "node1/DOOR.SYS"), 0);
  EXPECT_EQ(call.settings.UserName, "LOWER");
  call.WriteFile("node1/DOOR.SYS", DoorSys("COM0:", "", "upper", "10", "GR"));
  EXPECT_EQ(FailureStep(call, "DOOR.SYS", "", "node1/DOOR.SYS"), 0);
  EXPECT_EQ(call.settings.UserName, "UPPER");
  // The directory itself is not searched in other letter cases.
  EXPECT_EQ(FailureStep(call, "DOOR.SYS", "", "NODE1/DOOR.SYS"), 6);
}

TEST(DropFileLines, AnyLineEndAndNoMoreThanSixtyLines) {
  for (std::string ending : {"\r\n", "\n", "\r"}) {
    FakeCall call;
    std::string text;
    for (int n = 1; n <= 70; ++n) text += (n == 10 ? "Eve" : n == 19 ? "12" : n == 1 ? "COM0:" : "") + ending;
    EXPECT_EQ(FailureStep(call, "DOOR.SYS", text), 0);
    EXPECT_EQ(call.settings.UserName, "EVE");
    EXPECT_EQ(call.st.time.SecondsLeft, 715);
  }
}

TEST(DropFileLines, AByteOrderMarkIsIgnored) {
  FakeCall call;
  EXPECT_EQ(FailureStep(call, "DOOR.SYS", "\xEF\xBB\xBF" + DoorSys("COM0:", "", "eve", "12", "GR")), 0);
  EXPECT_TRUE(call.settings.LocalMode);  // line 1 read as COM0:
  EXPECT_EQ(call.settings.UserName, "EVE");
}

// DOOR32.SYS with comm type `commType` and handle `handle`: the port the
// door opens for it, with configuration line 1 `line1`.
std::string Door32Port(int commType, int handle, const std::string& line1 = "2") {
  FakeCall call;
  call.WriteFile(
      "DOOR32.SYS",
      DropText(11, {{1, std::to_string(commType)}, {2, std::to_string(handle)}, {6, "Dora"}, {9, "30"}, {10, "1"}}));
  call.settings.Config.DropFileName = call.settings.Config.DropFilePath = "DOOR32.SYS";
  call.settings.Config.ComPort = line1;
  ReadDropFile(call.st, call.settings);
  EXPECT_FALSE(call.settings.LocalMode);
  return call.line.settings.port;
}

TEST(Door32Lines, TheHandleCountsOnlyWhenItIsWhatTheCommTypeSays) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  TestPty pty;
  int closed = dup(pair[1]);
  close(closed);
  const std::string socket = std::to_string(pair[0]), serial = std::to_string(pty.slave);
  EXPECT_EQ(Door32Port(2, pair[0]), "fd:" + socket + ":telnet");
  EXPECT_EQ(Door32Port(1, pty.slave), "fd:" + serial + ":serial");
  EXPECT_EQ(Door32Port(2, -1), "2") << "the caller on standard input and output, as ENiGMA does it";
  EXPECT_EQ(Door32Port(2, closed), "2");
  EXPECT_EQ(Door32Port(2, pty.slave), "2") << "not a socket";
  EXPECT_EQ(Door32Port(1, pair[0]), "2") << "not a serial line";
  EXPECT_EQ(Door32Port(0, pair[0]), "2") << "WWIV's STDIO mode: the socket is the BBS's";
  // The setting DOOR32: the handle whatever the comm type (WWIV's socket mode).
  EXPECT_EQ(Door32Port(0, pair[0], "door32"), "fd:" + socket + ":telnet");
  EXPECT_EQ(Door32Port(0, pty.slave, "DOOR32"), "fd:" + serial + ":serial");
  EXPECT_EQ(Door32Port(2, -1, "DOOR32"), "fd:-1:telnet") << "which no line can be opened on";
  close(pair[0]);
  close(pair[1]);
}

TEST(Door32Lines, TimeInSecondsIsReadAsSeconds) {
  struct Case {
    std::string bbs, count;
    int secondsLeft;
  } cases[] = {
      {"WWIV 5.9.0.3692", "2880", 48 * 60 - 5}, {"WWIV 5.9.0.3692", "1200", 20 * 60 - 5},
      {"WWIV 5.9.0.3692", "42", 42 * 60 - 5},  // not a whole number of minutes in seconds
      {"Mystic 1.12", "2880", 48 * 60 - 5},    // more minutes than a day has
      {"Mystic 1.12", "1440", 99 * 60 - 5},     {"Mystic 1.12", "45", 45 * 60 - 5},
  };
  for (const Case& c : cases) {
    FakeCall call;
    call.WriteFile("DOOR32.SYS", DropText(11, {{1, "0"}, {4, c.bbs}, {6, "Dora"}, {9, c.count}, {10, "1"}}));
    call.settings.Config.DropFileName = call.settings.Config.DropFilePath = "DOOR32.SYS";
    call.settings.Config.ComPort = "0";
    ReadDropFile(call.st, call.settings);
    EXPECT_EQ(call.st.time.SecondsLeft, c.secondsLeft) << c.bbs << " " << c.count;
  }
}

TEST(DropFileFailures, NoUsableLineIsAFatalErrorOfTheCommPort) {
  FakeCall call;
  call.line.openError = "handle 9 is not open";
  call.WriteFile("DOOR.SYS", DoorSys("COM1:", "2400", "Sam", "30", "GR"));
  call.settings.Config.DropFileName = call.settings.Config.DropFilePath = "DOOR.SYS";
  try {
    ReadDropFile(call.st, call.settings);
    ADD_FAILURE() << "the call went on without a line";
  } catch (const DoorError& e) {
    EXPECT_EQ(e.Number(), 57);
    EXPECT_NE(std::string(e.what()).find("handle 9 is not open"), std::string::npos);
  }
  EXPECT_EQ(call.st.StartupStep, 0) << "reported as a fatal error, in the error file";
  EXPECT_FALSE(CallerConnected(call.st.screens));
}

struct TimeCase {
  int hour, minute;
  bool multiNode;
  int minutes;
  int secondsLeft, deadline, maintenance;
};

TEST(SetTimeLeft, MidnightCutOnlyInMultiNodeOperation) {
  const TimeCase cases[] = {
      {23, 30, true, 60, 1795, 86395, 30},       {23, 30, false, 60, 3595, 88195, 0},
      {23, 30, true, 29, 1735, 86335, 0},  // ends before the cut anyway
      {12, 0, true, 150, 5935, 43200 + 5935, 0}, {12, 0, false, -3, -185, 43200 - 185, 0},
  };
  for (const TimeCase& c : cases) {
    FakeCall call;
    call.clock.Set(c.hour, c.minute, 0);
    call.settings.MultiNode = c.multiNode;
    SetTimeLeft(call.st, c.minutes);
    EXPECT_EQ(call.st.time.SecondsLeft, c.secondsLeft) << c.hour << ":" << c.minute << " " << c.minutes;
    EXPECT_EQ(call.st.time.Deadline, c.deadline);
    EXPECT_EQ(call.st.time.MaintenanceMinutes, c.maintenance);
    EXPECT_EQ(call.st.time.StartTime, c.hour * 3600 + c.minute * 60);
    EXPECT_EQ(call.st.StartupStep, 8);
  }
}

}  // namespace
