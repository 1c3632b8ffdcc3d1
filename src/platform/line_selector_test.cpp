#include "platform/line_selector.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/line_signals.h"

namespace {
TEST(ParseLinePort, EveryFormOfPortText) {
  struct Case {
    std::string port;
    LineKind kind;
    std::string path;
    int fd;
  } cases[] = {
      {"1", LineKind::Device, "/dev/ttyS0", -1},
      {"4", LineKind::Device, "/dev/ttyS3", -1},
      {"2/5", LineKind::Device, "/dev/ttyS1", -1},
      {" 3 ", LineKind::Device, "/dev/ttyS2", -1},
      {"/dev/ttyUSB0", LineKind::Device, "/dev/ttyUSB0", -1},
      {"/dev/pts/7", LineKind::Device, "/dev/pts/7", -1},
      {"0", LineKind::Stdio, "", -1},
      {"fd:5:serial", LineKind::FdSerial, "", 5},
      {"fd:12:telnet", LineKind::FdTelnet, "", 12},
      {"FD:3:TELNET", LineKind::FdTelnet, "", 3},
      {"5", LineKind::Invalid, "", -1},
      {"10", LineKind::Invalid, "", -1},
      {"3F8/4", LineKind::Invalid, "", -1},
      {"0/4", LineKind::Invalid, "", -1},
      {"", LineKind::Invalid, "", -1},
      {"fd:x:telnet", LineKind::Invalid, "", -1},
      {"fd:3:ssh", LineKind::Invalid, "", -1},
      {"fd:3", LineKind::Invalid, "", -1},
  };
  for (const auto& c : cases) {
    LineTarget t = ParseLinePort(c.port);
    EXPECT_EQ(t.kind, c.kind) << c.port;
    EXPECT_EQ(t.path, c.path) << c.port;
    EXPECT_EQ(t.fd, c.fd) << c.port;
  }
}

TEST(LineSelector, OpensTheTelnetBackEndOnAnInheritedSocket) {
  InstallLineSignals();
  ClearHangupSignal();
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  LineSelector line;
  EXPECT_EQ(line.Kind(), LineKind::None);
  EXPECT_EQ(line.PollFd(), -1);
  LineSettings s;
  s.port = "fd:" + std::to_string(fds[0]) + ":telnet";
  line.Open(s);
  EXPECT_EQ(line.Kind(), LineKind::FdTelnet);
  EXPECT_EQ(line.CallerFd(), fds[0]);
  EXPECT_EQ(line.PollFd(), fds[0]);
  ASSERT_EQ(write(fds[1], "\xff\xff", 2), 2);
  ASSERT_TRUE(line.BytesWaiting());
  EXPECT_EQ(line.ReadByte(), 255) << "decoded as telnet";
  char offers[16];
  EXPECT_GT(read(fds[1], offers, sizeof offers), 0) << "the door's telnet offers";
  line.Close();
  close(fds[0]);
  close(fds[1]);
}

TEST(LineSelector, PortOfNoKnownFormHasNoCarrierAndSaysWhy) {
  for (std::string port : {"7", "fd:999:telnet", "fd:998:serial", "/dev/no-such-line"}) {
    LineSelector line;
    LineSettings s;
    s.port = port;
    line.Open(s);
    EXPECT_TRUE(line.CarrierLost()) << port;
    EXPECT_FALSE(line.OpenError().empty()) << port;
    EXPECT_FALSE(line.BytesWaiting());
    line.SendText("x");
    line.Close();
  }
}
}  // namespace

namespace {
// What the caller receives for `text` on an inherited serial handle.
std::string ReceivedFor(std::string_view text, bool utf8) {
  int fds[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  std::string received;
  {
    LineSelector line;
    LineSettings s;
    s.port = "fd:" + std::to_string(fds[0]) + ":serial";
    s.utf8 = utf8;
    line.Open(s);
    line.SendText(text);
    char buf[256];
    ssize_t n = read(fds[1], buf, sizeof buf);
    if (n > 0) received.assign(buf, static_cast<std::size_t>(n));
    line.Close();
  }
  close(fds[1]);
  return received;
}

TEST(LineSelector, TranslatesToUtf8OnlyWhenTheSysopAsks) {
  const std::string menuEdge = "\x1b[9;22H\xb1\xdb\xdf\xdc\xfe\r\n";
  EXPECT_EQ(ReceivedFor(menuEdge, false), menuEdge);
  EXPECT_EQ(ReceivedFor(menuEdge, true), "\x1b[9;22H\u2592\u2588\u2580\u2584\u25a0\r\n");
}
}  // namespace
