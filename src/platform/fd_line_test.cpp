#include "platform/fd_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/line_signals.h"

namespace {
struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    r = fds[0];
    w = fds[1];
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (r >= 0) close(r);
    r = -1;
  }
  void CloseWrite() {
    if (w >= 0) close(w);
    w = -1;
  }
  void Put(const std::string& s) { ASSERT_EQ(write(w, s.data(), s.size()), (ssize_t)s.size()); }
};

std::string TakeAll(SerialLine& line) {
  std::string got;
  while (line.BytesWaiting()) got += static_cast<char>(line.ReadByte());
  return got;
}

class FdLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallLineSignals();
    ClearHangupSignal();
  }
  void TearDown() override { ClearHangupSignal(); }
  Pipe in, out;
};

TEST_F(FdLineTest, DeliversBytesInOrderAndSendsEveryByte) {
  FdLine line(in.r, out.w);
  EXPECT_FALSE(line.BytesWaiting()) << "closed line has nothing";
  line.Open({});
  EXPECT_FALSE(line.BytesWaiting());
  in.Put(std::string("ab\xff\0\x1b[A", 7));
  EXPECT_EQ(TakeAll(line), std::string("ab\xff\0\x1b[A", 7));
  line.SendText(std::string("x\0\xffy", 4));
  char buf[8];
  ASSERT_EQ(read(out.r, buf, sizeof buf), 4);
  EXPECT_EQ(std::string(buf, 4), std::string("x\0\xffy", 4));
  EXPECT_FALSE(line.CarrierLost());
}

TEST_F(FdLineTest, SendNeverWaitsAndFlushDeliversEveryByteToASlowReader) {
  fcntl(out.w, F_SETPIPE_SZ, 4096);
  const int flagsBefore = fcntl(out.w, F_GETFL);
  std::string text;
  for (int i = 0; i < 200000; ++i) text += static_cast<char>('A' + i % 26);
  FdLine line(in.r, out.w);
  line.Open({});
  // Nobody reads yet: the send returns with most of the text pending.
  line.SendText(text);
  EXPECT_GT(line.OutputPending(), text.size() - 8192);
  EXPECT_EQ(line.OutputPollFd(), out.w);
  EXPECT_EQ(fcntl(out.w, F_GETFL), flagsBefore) << "the descriptor's flags are left as found";
  std::string received;
  std::thread reader([&] {
    char buf[1000];
    ssize_t n;
    while ((n = read(out.r, buf, sizeof buf)) > 0) {
      received.append(buf, n);
      usleep(100);
    }
  });
  line.Flush(60);
  EXPECT_EQ(line.OutputPending(), 0u);
  EXPECT_EQ(line.OutputPollFd(), -1);
  out.CloseWrite();
  reader.join();
  EXPECT_EQ(received, text);
  EXPECT_FALSE(line.CarrierLost());
}

// A caller who takes no output for the stall limit counts as gone; any byte
// taken starts the count again.
TEST_F(FdLineTest, OutputNobodyTakesForTheStallLimitIsCarrierLoss) {
  fcntl(out.w, F_SETPIPE_SZ, 4096);
  double now = 1000;
  FdLine line(in.r, out.w);
  line.UseTimeSource([&now] { return now; });
  line.Open({});
  line.SendText(std::string(10000, 'x'));
  ASSERT_GT(line.OutputPending(), 0u);
  now += kOutputStallSeconds - 1;
  EXPECT_FALSE(line.CarrierLost());
  char buf[4096];
  ASSERT_EQ(read(out.r, buf, sizeof buf), 4096);
  line.PushOutput();
  now += kOutputStallSeconds - 1;
  EXPECT_FALSE(line.CarrierLost()) << "the caller took output a moment ago";
  now += 1;
  EXPECT_TRUE(line.CarrierLost());
  EXPECT_EQ(line.OutputPending(), 0u) << "output for a caller who has gone is dropped";
  EXPECT_EQ(line.PollFd(), -1);
}

TEST_F(FdLineTest, OutputMoreThanACallerCanBeBehindIsCarrierLoss) {
  FdLine line(in.r, out.w);
  line.Open({});
  const std::string screen(40000, 's');
  std::size_t sent = 0;
  while (!line.CarrierLost() && sent < 2 * FdLine::kMostPendingBytes) {
    line.SendText(screen);
    sent += screen.size();
  }
  EXPECT_TRUE(line.CarrierLost());
  EXPECT_GT(sent, FdLine::kMostPendingBytes) << "not before the limit";
  EXPECT_LE(sent, FdLine::kMostPendingBytes + 2 * screen.size() + (1 << 16));
  EXPECT_EQ(line.OutputPending(), 0u);
}

TEST_F(FdLineTest, FlushGivesUpOnALineThatTakesNothing) {
  fcntl(out.w, F_SETPIPE_SZ, 4096);
  FdLine line(in.r, out.w);
  line.Open({});
  line.SendText(std::string(10000, 'x'));
  auto start = std::chrono::steady_clock::now();
  line.Flush(30);
  line.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(FdLineTest, EndOfInputIsCarrierLoss) {
  FdLine line(in.r, out.w);
  line.Open({});
  in.Put("k");
  in.CloseWrite();
  EXPECT_TRUE(line.CarrierLost());
  EXPECT_EQ(line.PollFd(), -1) << "nothing more to wait for";
}

TEST_F(FdLineTest, EndOfInputFoundWhileReadingIsCarrierLoss) {
  // A regular file never reports a hang-up; its end shows when it is read.
  char name[] = "/tmp/fdlineXXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  ASSERT_EQ(write(fd, "ab", 2), 2);
  lseek(fd, 0, SEEK_SET);
  FdLine line(fd, out.w);
  line.Open({});
  EXPECT_FALSE(line.CarrierLost());
  EXPECT_EQ(TakeAll(line), "ab");
  EXPECT_FALSE(line.BytesWaiting());
  EXPECT_TRUE(line.CarrierLost());
  close(fd);
}

TEST_F(FdLineTest, FailedWriteIsCarrierLossWithoutDyingOfSigpipe) {
  FdLine line(in.r, out.w);
  line.Open({});
  out.CloseRead();
  line.SendText("hello");
  EXPECT_TRUE(line.CarrierLost());
  line.SendText("more");  // quietly nothing
}

TEST_F(FdLineTest, HangupAndTerminateSignalsAreCarrierLoss) {
  for (int sig : {SIGHUP, SIGTERM}) {
    ClearHangupSignal();
    FdLine line(in.r, out.w);
    line.Open({});
    EXPECT_FALSE(line.CarrierLost());
    raise(sig);
    EXPECT_TRUE(line.CarrierLost()) << sig;
  }
}

TEST_F(FdLineTest, NoCarrierLossBeforeOpenOrAfterClose) {
  FdLine line(in.r, out.w);
  in.CloseWrite();
  EXPECT_FALSE(line.CarrierLost());
  line.Open({});
  EXPECT_TRUE(line.CarrierLost());
  line.Close();
  EXPECT_FALSE(line.CarrierLost());
  line.SendText("x");
  char buf[4];
  fcntl(out.r, F_SETFL, O_NONBLOCK);
  EXPECT_EQ(read(out.r, buf, sizeof buf), -1) << "a closed line sends nothing";
}

TEST_F(FdLineTest, DiscardInputDropsBufferedAndPendingBytes) {
  FdLine line(in.r, out.w);
  line.Open({});
  in.Put("typed ahead");
  ASSERT_TRUE(line.BytesWaiting());
  line.ReadByte();
  in.Put(" and more");
  line.DiscardInput();
  EXPECT_FALSE(line.BytesWaiting());
  in.Put("x");
  EXPECT_EQ(TakeAll(line), "x");
}

TEST_F(FdLineTest, LastBytesAreTakenBeforeTheDoorGoesOn) {
  // A BBS's pump that reads the door's socket one byte at a time.
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  fcntl(pair[1], F_SETFL, O_NONBLOCK);
  FdLine line(pair[0], pair[0]);
  line.Open({});
  line.SendText(std::string(300, 's'));
  std::atomic<bool> done{false};
  std::thread pump([&] {
    char byte;
    while (!done) {
      if (read(pair[1], &byte, 1) != 1) usleep(200);
      usleep(500);
    }
  });
  line.WaitUntilTaken();
  char byte;
  EXPECT_EQ(recv(pair[1], &byte, 1, MSG_PEEK | MSG_DONTWAIT), -1) << "bytes still unread";
  done = true;
  pump.join();
  close(pair[0]);
  close(pair[1]);
}

// Output still pending in the door goes out first, then the wait for the
// reader covers it too; a reader who takes nothing of it is not waited for.
TEST_F(FdLineTest, PendingOutputIsHandedOverBeforeTheWaitForTheReader) {
  for (bool reads : {true, false}) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    int small = 4096;
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    fcntl(pair[1], F_SETFL, O_NONBLOCK);
    FdLine line(pair[0], pair[0]);
    line.Open({});
    const std::string text(100000, 'w');
    line.SendText(text);
    ASSERT_GT(line.OutputPending(), 0u);
    std::atomic<bool> done{false};
    std::atomic<std::size_t> taken{0};
    std::thread pump([&] {
      char buf[2048];
      while (reads && !done) {
        ssize_t n = read(pair[1], buf, sizeof buf);
        if (n > 0) taken += static_cast<std::size_t>(n);
        usleep(1000);
      }
    });
    auto start = std::chrono::steady_clock::now();
    line.WaitUntilTaken();
    auto waited = std::chrono::steady_clock::now() - start;
    char byte;
    if (reads) {
      EXPECT_EQ(line.OutputPending(), 0u);
      EXPECT_EQ(recv(pair[1], &byte, 1, MSG_PEEK | MSG_DONTWAIT), -1) << "bytes still unread";
    } else {
      EXPECT_GT(line.OutputPending(), 0u);
      EXPECT_LT(waited, std::chrono::milliseconds(FdLine::kTakeLimitMs)) << "no wait for a reader who takes nothing";
    }
    done = true;
    pump.join();
    if (reads) {
      EXPECT_EQ(taken, text.size());
    }
    line.Close();
    close(pair[0]);
    close(pair[1]);
  }
}

TEST_F(FdLineTest, WaitForAPipeReaderIsBoundedAndEndsWithTheCaller) {
  FdLine line(in.r, out.w);
  line.Open({});
  line.SendText("nobody reads this");
  auto start = std::chrono::steady_clock::now();
  line.WaitUntilTaken();
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(FdLine::kTakeLimitMs - 50));
  EXPECT_LT(waited, std::chrono::milliseconds(FdLine::kTakeLimitMs + 500)) << "bounded";
  in.CloseWrite();  // the caller hangs up: nothing more to wait for
  start = std::chrono::steady_clock::now();
  line.WaitUntilTaken();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST_F(FdLineTest, PtyGetsAMomentAfterTheLastWrite) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  FdLine line(slave, slave);
  line.Open({});
  auto start = std::chrono::steady_clock::now();
  line.WaitUntilTaken();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50)) << "nothing was sent";
  line.SendText("last words");
  line.WaitUntilTaken();
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(FdLine::kPtyLingerMs - 10));
  EXPECT_LT(waited, std::chrono::milliseconds(FdLine::kPtyLingerMs + 500));
  close(master);  // the reader goes away: nothing more to wait for
  line.SendText("x");
  start = std::chrono::steady_clock::now();
  line.WaitUntilTaken();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  close(slave);
}
}  // namespace
