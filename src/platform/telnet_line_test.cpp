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

// zlib's compression of 100000 bytes "Z" (Python: zlib.compress(b"Z" * 100000, 9)).
const std::string kCompressedZs =
    std::string("\x78\xda\xed\xc1\x31\x01\x00\x00\x00\xc2\xa0\x9e\xeb\x1f\xc4\x1a\x1e\x40\x01", 19) +
    std::string(98, '\0') + std::string("\xaf\x06\x40\x4f\x5c\x48", 6);
constexpr char COMPRESS2 = 86;

TEST_F(TelnetLineTest, CompressionIsRefusedAndNeverStartedByTheCaller) {
  TelnetLine line(door);
  OpenForTelnetClient(line);
  Send(S({IAC, WILL, COMPRESS2, IAC, DO, COMPRESS2}));
  EXPECT_EQ(Keys(line), "");
  EXPECT_EQ(Received(), S({IAC, DONT, COMPRESS2, IAC, WONT, COMPRESS2}));
  // The start of a compressed stream, unasked: what follows stays as it
  // came (here: the compressed bytes themselves), nothing is inflated.
  Send(S({IAC, SB, COMPRESS2, IAC, SE}) + kCompressedZs + "!");
  const std::string keys = Keys(line);
  ASSERT_LT(keys.size(), 1000u) << "inflated";
  EXPECT_EQ(keys, kCompressedZs + "!");
  EXPECT_FALSE(line.CarrierLost());
  line.Close();
}

// A peer whose first telnet command starts compression: the offers go out,
// and what follows is taken as it came.
TEST_F(TelnetLineTest, CompressionAsTheFirstTelnetCommandIsNotObeyed) {
  TelnetLine line(door);
  line.Open({});
  Send("a" + S({IAC, SB, COMPRESS2, IAC, SE}) + kCompressedZs);
  EXPECT_EQ(Keys(line), "a" + kCompressedZs);
  EXPECT_TRUE(line.PeerSpeaksTelnet());
  EXPECT_EQ(Received(), kOffers);
  line.Close();
}

// Subnegotiations of options not in effect are dropped whole, those of
// options in effect passed on, wherever the reads cut them; the keys around
// them and the commands after them count.
TEST_F(TelnetLineTest, UnaskedSubnegotiationsAreDroppedAcrossReads) {
  struct Case {
    std::string in, keys, answer;
  } cases[] = {
      {S({'a', IAC, SB, NAWS, 0, 80, 0, 24, IAC, SE, 'b'}), "ab", ""},
      {S({'a', IAC, SB, TTYPE, IAC, IAC, IAC, SB, 'x', IAC, SE, 'b'}), "ab", ""},
      {S({IAC, SB, COMPRESS2, 'q', IAC, WILL, TTYPE, 'c'}), "c", S({IAC, DONT, TTYPE})},
      {S({IAC, SB, NAWS, IAC, IAC, SB, COMPRESS2, IAC, SE, 'd'}), "d", ""},
      {S({IAC, WILL, IAC, 'e', IAC, IAC}), S({'e', IAC}), S({IAC, DONT, IAC})},
      // Suppress-go-ahead is agreed: its subnegotiations go to libtelnet whole.
      {S({IAC, WILL, SGA, 'a', IAC, SB, SGA, 1, IAC, IAC, 2, IAC, SE, 'b'}), "ab", ""},
      {S({IAC, WILL, SGA, IAC, SB, SGA, 'q', IAC, WILL, TTYPE, 'c'}), "c", S({IAC, DONT, TTYPE})},
  };
  for (const Case& c : cases) {
    for (bool byteByByte : {false, true}) {
      TelnetLine line(door);
      OpenForTelnetClient(line);
      std::string keys;
      if (byteByByte) {
        for (char b : c.in) {
          Send(std::string(1, b));
          keys += Keys(line);
        }
      } else {
        Send(c.in);
        keys = Keys(line);
      }
      EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.in) << (byteByByte ? " byte by byte" : "");
      EXPECT_EQ(Received(), c.answer) << testing::PrintToString(c.in);
      line.Close();
    }
  }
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
