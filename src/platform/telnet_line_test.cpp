#include "platform/telnet_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/line_signals.h"

namespace {
constexpr char IAC = '\xff', WILL = '\xfb', WONT = '\xfc', DO = '\xfd', DONT = '\xfe';
constexpr char SB = '\xfa', SE = '\xf0', ECHO_ = 1, SGA = 3, TTYPE = 24, NAWS = 31;

std::string S(std::initializer_list<char> bytes) { return std::string(bytes); }

// The caller's telnet client on the other end of a socket pair.
class TelnetLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallLineSignals();
    ClearHangupSignal();
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    door = fds[0];
    client = fds[1];
    fcntl(client, F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    close(door);
    if (client >= 0) close(client);
  }
  void Send(const std::string& s) { ASSERT_EQ(write(client, s.data(), s.size()), (ssize_t)s.size()); }
  std::string Received() {
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = read(client, buf, sizeof buf)) > 0) got.append(buf, n);
    return got;
  }
  std::string Keys(SerialLine& line) {
    std::string got;
    while (line.BytesWaiting()) got += static_cast<char>(line.ReadByte());
    return got;
  }
  int door = -1, client = -1;
};

TEST_F(TelnetLineTest, OffersEchoAndSuppressGoAheadAtOpen) {
  TelnetLine line(door);
  line.Open({});
  EXPECT_EQ(Received(), S({IAC, WILL, ECHO_, IAC, WILL, SGA, IAC, DO, SGA}));
  line.Close();
}

TEST_F(TelnetLineTest, CommandsAndNegotiationAreTakenOutOfTheInput) {
  TelnetLine line(door);
  line.Open({});
  Received();
  Send(S({'1', IAC, WILL, TTYPE, IAC, DO, ECHO_, IAC, WILL, SGA, '2', IAC, WILL, NAWS}) +
       S({IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE, IAC, '\xf1', '3'}));
  EXPECT_EQ(Keys(line), "123");
  // Unknown options refused, the ones asked for agreed silently.
  EXPECT_EQ(Received(), S({IAC, DONT, TTYPE, IAC, DONT, NAWS}));
  line.Close();
}

TEST_F(TelnetLineTest, DoubledIacIsOneByte255AndSendingDoublesIt) {
  TelnetLine line(door);
  line.Open({});
  Received();
  Send(S({'a', IAC, IAC, 'b'}));
  EXPECT_EQ(Keys(line), S({'a', IAC, 'b'}));
  line.SendText(S({'x', IAC, 'y'}));
  EXPECT_EQ(Received(), S({'x', IAC, IAC, 'y'}));
  line.Close();
}

TEST_F(TelnetLineTest, EnterAsCrLfOrCrNulIsOneCarriageReturn) {
  struct Case {
    std::string in, keys;
  } cases[] = {
      {S({'\r', '\n'}), "\r"},
      {S({'\r', 0}), "\r"},
      {S({'\r', '\r', '\n'}), "\r\r"},
      {S({'a', '\n', 'b', 0}), S({'a', '\n', 'b', 0})},
  };
  for (const auto& c : cases) {
    TelnetLine line(door);
    line.Open({});
    Send(c.in);
    EXPECT_EQ(Keys(line), c.keys);
    line.Close();
  }
  // The pair may be split between two reads.
  TelnetLine line(door);
  line.Open({});
  Send("y\r");
  EXPECT_EQ(Keys(line), "y\r");
  Send(S({'\n', 'z'}));
  EXPECT_EQ(Keys(line), "z");
  line.Close();
}

TEST_F(TelnetLineTest, ClosedConnectionIsCarrierLoss) {
  TelnetLine line(door);
  line.Open({});
  EXPECT_FALSE(line.CarrierLost());
  Send("q");
  close(client);
  client = -1;
  line.BytesWaiting();
  line.ReadByte();
  EXPECT_FALSE(line.BytesWaiting());
  EXPECT_TRUE(line.CarrierLost());
  line.SendText("gone");
  line.Close();
}
}  // namespace
