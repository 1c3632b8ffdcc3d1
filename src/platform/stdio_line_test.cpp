#include "platform/stdio_line.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/line_signals.h"
#include "platform/test_pty.h"

namespace {

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class StdioLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallLineSignals();
    ClearHangupSignal();
  }
  TestPty pty;
};

TEST_F(StdioLineTest, TerminalIsRawForTheCallAndRestoredAfter) {
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ECHO) << "a fresh pty echoes";
  StdioLine line(pty.slave, pty.slave);
  line.Open({});
  termios during{};
  tcgetattr(pty.slave, &during);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(during.c_iflag & (ISTRIP | ICRNL | IXON), 0u);
  EXPECT_EQ(during.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(during.c_oflag & OPOST, 0u) << "bytes go out exactly as sent";
  line.Close();
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_TRUE(SameSettings(before, after));
}

TEST_F(StdioLineTest, TerminalIsRestoredWhenTheProgramDiesOfASignal) {
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  for (int sig : {SIGQUIT, SIGSEGV}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallLineSignals();
      StdioLine line(pty.slave, pty.slave);
      line.Open({});
      raise(sig);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "the signal still ends it";
    termios after{};
    tcgetattr(pty.slave, &after);
    EXPECT_TRUE(SameSettings(before, after)) << sig;
  }
}

TEST_F(StdioLineTest, KeysArriveUnchangedAndNothingIsEchoed) {
  StdioLine line(pty.slave, pty.slave);
  line.Open({});
  // Ctrl-C, Ctrl-S, a CR, a high byte: data, not signals or editing.
  std::string keys("\x03\x13q\r\xe9", 5);
  ASSERT_EQ(write(pty.master, keys.data(), keys.size()), 5);
  EXPECT_EQ(TakeAll(line), keys);
  line.SendText("\x1b[1;1Hhi\r\n");
  char buf[64];
  usleep(20000);
  ssize_t n = read(pty.master, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "\x1b[1;1Hhi\r\n") << "no echo, no output processing";
  line.Close();
}

TEST_F(StdioLineTest, CallerHangingUpIsCarrierLoss) {
  StdioLine line(pty.slave, pty.slave);
  line.Open({});
  EXPECT_FALSE(line.CarrierLost());
  pty.HangUp();
  EXPECT_TRUE(line.CarrierLost());
  line.SendText("nobody there");
  line.Close();
}

TEST_F(StdioLineTest, PlainPipesAreUsedAsTheyAre) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  StdioLine line(in[0], out[1]);
  line.Open({});
  ASSERT_EQ(write(in[1], "1", 1), 1);
  EXPECT_EQ(TakeAll(line), "1");
  close(in[1]);
  EXPECT_TRUE(line.CarrierLost());
  line.Close();
  for (int fd : {in[0], out[0], out[1]}) close(fd);
}
}  // namespace
