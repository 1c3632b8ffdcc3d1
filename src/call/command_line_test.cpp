#include "call/command_line.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "call/fake_call.h"

namespace {

struct CommandLineCase {
  std::string commandLine;
  std::string configFile;  // expected, when accepted
  bool localMode;
  bool setup;            // the setup program is started
  int failStep;          // StartupStep of failure 255; 0 when accepted
  bool console = false;  // the sysop asked for the console in batch mode
};
// Shown in test names and failures instead of the raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, DecidesTheRunMode) {
  const CommandLineCase& c = GetParam();
  FakeCall call;
  call.settings.CommandLine = c.commandLine;
  try {
    ParseCommandLine(call.st, call.settings);
    EXPECT_FALSE(c.setup || c.failStep) << "accepted";
    EXPECT_EQ(call.settings.ConfigFile, c.configFile);
    EXPECT_EQ(call.settings.LocalMode, c.localMode);
    EXPECT_EQ(call.settings.SysopConsoleAsked, c.console);
  } catch (const DoorError& e) {
    if (c.setup) {
      // FakeStarter refuses to start it, as a missing program would.
      EXPECT_EQ(call.st.StartupStep, 9);
      EXPECT_EQ(e.Number(), 53);
    } else {
      EXPECT_EQ(e.Number(), 255);
      EXPECT_EQ(call.st.StartupStep, c.failStep);
    }
  }
  std::vector<std::string> started;
  if (c.setup) started.push_back("./TV_SETUP.COM");
  EXPECT_EQ(call.starter.started, started);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(CommandLineCase{"TARVOLIN.CFG", "TARVOLIN.CFG", false, false, 0},
                      CommandLineCase{"tarvolin.cfg local", "TARVOLIN.CFG", true, false, 0},
                      CommandLineCase{"   TARVOLIN.CFG    LOCAL   ", "TARVOLIN.CFG", true, false, 0},
                      CommandLineCase{"x.cfg\r junk after the end", "X.CFG", false, false, 0},
                      CommandLineCase{"a\tb", "A\tB", false, false, 0}, CommandLineCase{"", "", false, true, 0},
                      CommandLineCase{"    ", "", false, true, 0}, CommandLineCase{"setup", "", false, true, 0},
                      CommandLineCase{"SETUP LOCAL", "", false, true, 0},
                      CommandLineCase{"SETUP X Y", "", false, false, 1},
                      CommandLineCase{"TARVOLIN.CFG LOCAL EXTRA", "", false, false, 1},
                      CommandLineCase{"TARVOLIN.CFG REMOTE", "", false, false, 2},
                      CommandLineCase{"tarvolin.cfg console", "TARVOLIN.CFG", false, false, 0, true},
                      CommandLineCase{"TARVOLIN.CFG CONSOLE LOCAL", "", false, false, 1}));

TEST(CommandLineSetup, ASuccessfulStartDoesNotComeBack) {
  // The real starter replaces the process; a fake that "returns" 0 still
  // must not let the door carry on as if nothing happened.
  FakeCall call;
  call.starter.failWith = 0;
  call.settings.CommandLine = "";
  EXPECT_THROW(ParseCommandLine(call.st, call.settings), DoorError);
}

}  // namespace
