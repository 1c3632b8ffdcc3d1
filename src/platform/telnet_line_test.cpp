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
  // Opens `line` for a client that has shown itself a telnet client (a NOP
  // before the door started), and takes the door's offers.
  void OpenForTelnetClient(TelnetLine& line) {
    Send(S({IAC, '\xf1'}));
    line.Open({});
    ASSERT_TRUE(line.PeerSpeaksTelnet());
    ASSERT_EQ(Received(), kOffers);
  }
  const std::string kOffers = S({IAC, WILL, ECHO_, IAC, WILL, SGA, IAC, DO, SGA});
  int door = -1, client = -1;
};

TEST_F(TelnetLineTest, ClientAnnouncingItselfAtTheStartIsOfferedEchoAndGoAheadFirst) {
  Send(S({IAC, WILL, TTYPE, IAC, WILL, NAWS}));
  TelnetLine line(door);
  line.Open({});
  EXPECT_TRUE(line.PeerSpeaksTelnet());
  EXPECT_EQ(Received(), kOffers + S({IAC, DONT, TTYPE, IAC, DONT, NAWS}));
  line.Close();
}

TEST_F(TelnetLineTest, RawPeerGetsNoNegotiationAndBytesUnchanged) {
  TelnetLine line(door);
  line.Open({});
  EXPECT_FALSE(line.PeerSpeaksTelnet());
  line.SendText(S({'\x1b', '[', '2', 'J', 'x', IAC, 'y'}));
  EXPECT_EQ(Received(), S({'\x1b', '[', '2', 'J', 'x', IAC, 'y'}));
  Send(S({'1', '\r', '\n', '2'}));
  EXPECT_EQ(Keys(line), "1\r2");
  EXPECT_EQ(Received(), "");
  line.Close();
}

TEST_F(TelnetLineTest, FirstTelnetCommandLaterTurnsTelnetOn) {
  TelnetLine line(door);
  line.Open({});
  Send(S({'1', IAC, WILL, TTYPE, IAC, DO, ECHO_, IAC, WILL, SGA, '2', IAC, WILL, NAWS}) +
       S({IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE, IAC, '\xf1', '3'}));
  EXPECT_EQ(Keys(line), "123");
  // The offers go out at the first command; unknown options are refused,
  // the ones asked for agreed silently.
  EXPECT_EQ(Received(), kOffers + S({IAC, DONT, TTYPE, IAC, DONT, NAWS}));
  line.SendText(S({'x', IAC, 'y'}));
  EXPECT_EQ(Received(), S({'x', IAC, IAC, 'y'}));
  line.Close();
}

TEST_F(TelnetLineTest, DoubledIacIsOneByte255AndSendingDoublesIt) {
  TelnetLine line(door);
  OpenForTelnetClient(line);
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
    OpenForTelnetClient(line);
    Send(c.in);
    EXPECT_EQ(Keys(line), c.keys);
    line.Close();
  }
  // The pair may be split between two reads.
  TelnetLine line(door);
  OpenForTelnetClient(line);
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
