#include "platform/serial_device_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/line_signals.h"
#include "platform/test_pty.h"

namespace {

termios Settings(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return t;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetospeed(&a) == cfgetospeed(&b);
}

class SerialDeviceLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallLineSignals();
    ClearHangupSignal();
    termios t = Settings(pty.slave);
    cfsetspeed(&t, B2400);
    tcsetattr(pty.slave, TCSANOW, &t);
  }
  TestPty pty;
};

TEST_F(SerialDeviceLineTest, RawWithXonXoffAndTheBbsSpeedThenRestored) {
  termios before = Settings(pty.slave);
  SerialDeviceLine line(pty.path);
  LineSettings s;
  line.Open(s);
  ASSERT_EQ(line.OpenError(), "");
  termios during = Settings(pty.slave);
  EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B2400)) << "speed left as the BBS set it";
  EXPECT_EQ(during.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  EXPECT_FALSE(line.UsesCarrierDetect()) << "a pty has no modem lines";
  line.Close();
  EXPECT_TRUE(SameSettings(before, Settings(pty.slave)));
}

TEST_F(SerialDeviceLineTest, XonXoffCodesAreNotPassedOn) {
  SerialDeviceLine line(pty.path);
  line.Open({});
  ASSERT_EQ(write(pty.master,
                  "a\x13\x11"
                  "b",
                  4),
            4);
  EXPECT_EQ(TakeAll(line), "ab");
  line.SendText("out\xff");
  char buf[16];
  usleep(20000);
  ssize_t n = read(pty.master, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "out\xff");
  line.Close();
}

TEST_F(SerialDeviceLineTest, DeviceHangupIsCarrierLoss) {
  SerialDeviceLine line(pty.path);
  line.Open({});
  close(pty.slave);  // only the line holds the slave now
  pty.slave = -1;
  EXPECT_FALSE(line.CarrierLost());
  close(pty.master);
  pty.master = -1;
  EXPECT_TRUE(line.CarrierLost());
  line.Close();
}

// A modem holding the output back (XOFF here) may do so for a while; held
// for the whole stall limit, it counts as the caller gone.
TEST_F(SerialDeviceLineTest, OutputHeldBackByFlowControlForTheStallLimitIsCarrierLoss) {
  fcntl(pty.master, F_SETFL, O_NONBLOCK);
  auto flow = [this](const char* code) {
    ASSERT_EQ(write(pty.master, code, 1), 1);
    usleep(20000);
  };
  auto received = [this] {
    std::size_t got = 0;
    char buf[4096];
    for (ssize_t n; (n = read(pty.master, buf, sizeof buf)) > 0;) got += static_cast<std::size_t>(n);
    return got;
  };
  double now = 0;
  SerialDeviceLine line(pty.path);
  line.UseTimeSource([&now] { return now; });
  line.Open({});
  flow("\x13");
  line.SendText(std::string(500000, 'x'));
  EXPECT_EQ(received(), 0u) << "held back";
  now += kOutputStallSeconds - 1;
  EXPECT_FALSE(line.CarrierLost());
  flow("\x11");
  line.PushOutput();  // the line takes more: the count starts again
  EXPECT_GT(received(), 0u);
  flow("\x13");
  received();
  line.PushOutput();
  ASSERT_GT(line.OutputPending(), 0u);
  now += kOutputStallSeconds - 1;
  EXPECT_FALSE(line.CarrierLost());
  now += 1;
  EXPECT_TRUE(line.CarrierLost());
  line.Close();
}

TEST_F(SerialDeviceLineTest, InheritedHandleIsSetRawAndLeftOpen) {
  termios before = Settings(pty.slave);
  SerialDeviceLine line(pty.slave);
  line.Open({});
  EXPECT_EQ(Settings(pty.slave).c_lflag & ICANON, 0u);
  line.Close();
  EXPECT_TRUE(SameSettings(before, Settings(pty.slave)));
  EXPECT_EQ(tcgetattr(pty.slave, &before), 0) << "still open for the BBS";
}

TEST_F(SerialDeviceLineTest, DeviceThatCannotBeOpenedHasNoCarrier) {
  SerialDeviceLine line(std::string("/dev/no-such-modem"));
  line.Open({});
  EXPECT_NE(line.OpenError().find("/dev/no-such-modem"), std::string::npos);
  EXPECT_TRUE(line.CarrierLost());
  EXPECT_FALSE(line.BytesWaiting());
  line.SendText("x");
  line.Close();
}

}  // namespace
