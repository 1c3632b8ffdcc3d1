#include "platform/poll_idler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/fd_line.h"
#include "screen/console.h"
#include "screen/key_source.h"

namespace {
using Clock = std::chrono::steady_clock;

// A keyboard whose keys arrive on a pipe.
class PipeKeys : public KeySource {
 public:
  explicit PipeKeys(int fd) : fd_(fd) {}
  std::string ReadKey() override { return ""; }
  int PollFd() const override { return fd_; }

 private:
  int fd_;
};

class PollIdlerTest : public ::testing::Test {
 protected:
  PollIdlerTest() {
    EXPECT_EQ(pipe(line), 0);
    EXPECT_EQ(pipe(keys), 0);
    EXPECT_EQ(pipe(out), 0);
  }
  ~PollIdlerTest() override {
    for (int fd : {line[0], line[1], keys[0], keys[1], out[0], out[1]}) close(fd);
  }
  double SecondsFor(PollIdler& idler, double maxSeconds) {
    auto start = Clock::now();
    idler.Idle(maxSeconds);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  int line[2], keys[2], out[2];
};

TEST_F(PollIdlerTest, ReturnsWhenTheCallerOrTheSysopTypes) {
  FdLine caller(line[0], out[1]);
  caller.Open({});
  PipeKeys keyboard(keys[0]);
  LocalConsole console(keyboard);
  PollIdler idler(caller, console);

  ASSERT_EQ(write(line[1], "x", 1), 1);
  EXPECT_LT(SecondsFor(idler, 30), 5.0);
  caller.DiscardInput();
  usleep(20000);
  ASSERT_EQ(write(keys[1], "k", 1), 1);
  EXPECT_LT(SecondsFor(idler, 30), 5.0);
}

TEST_F(PollIdlerTest, WaitsTheTimeWhenNothingHappens) {
  FdLine caller(line[0], out[1]);
  caller.Open({});
  NoKeys keyboard;
  LocalConsole console(keyboard);
  PollIdler idler(caller, console);
  EXPECT_GE(SecondsFor(idler, 0.05), 0.045);
  EXPECT_LT(SecondsFor(idler, 0), 1.0);
}

// Output the line could not take at once goes out while the door waits, as
// the caller reads it.
TEST_F(PollIdlerTest, PendingOutputGoesOutWhileWaiting) {
  fcntl(out[1], F_SETPIPE_SZ, 4096);
  FdLine caller(line[0], out[1]);
  caller.Open({});
  NoKeys keyboard;
  LocalConsole console(keyboard);
  PollIdler idler(caller, console);
  const std::string screen(100000, 's');
  caller.SendText(screen);
  ASSERT_GT(caller.OutputPending(), 0u);
  std::string received;
  std::thread reader([&] {
    char buf[4096];
    ssize_t n;
    while (received.size() < screen.size() && (n = read(out[0], buf, sizeof buf)) > 0) received.append(buf, n);
  });
  for (int i = 0; i < 200 && caller.OutputPending() > 0; ++i) idler.Idle(0.05);
  close(out[1]);  // ends the reader even when output was left behind
  out[1] = -1;
  reader.join();
  EXPECT_EQ(caller.OutputPending(), 0u);
  EXPECT_EQ(received, screen);
}

TEST_F(PollIdlerTest, InputNobodyTakesDoesNotSpin) {
  FdLine caller(line[0], out[1]);
  caller.Open({});
  NoKeys keyboard;
  LocalConsole console(keyboard);
  PollIdler idler(caller, console);
  ASSERT_EQ(write(line[1], "x", 1), 1);
  // A 0.2-second pause that ignores keys, idling in short slices.
  int wakeUps = 0;
  auto end = Clock::now() + std::chrono::milliseconds(200);
  while (Clock::now() < end) {
    idler.Idle(0.2);
    ++wakeUps;
  }
  EXPECT_LE(wakeUps, 25);
}
}  // namespace

// A keyboard whose terminal hung up is ready at once for ever: after the
// first wake-up the idler waits the whole time again instead of spinning.
TEST_F(PollIdlerTest, AKeyboardThatHungUpIsNotWaitedOnAgain) {
  FdLine caller(line[0], out[1]);
  caller.Open({});
  PipeKeys keyboard(keys[0]);
  LocalConsole console(keyboard);
  PollIdler idler(caller, console);
  close(keys[1]);
  keys[1] = -1;
  EXPECT_LT(SecondsFor(idler, 30), 5.0);  // the hang-up itself wakes it
  EXPECT_GE(SecondsFor(idler, 0.1) + SecondsFor(idler, 0.1), 0.18);
}
