#include "call/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/errors.h"
#include "call/fake_call.h"

namespace {

class KeyInput : public ::testing::Test {
 protected:
  void SetUp() override {
    call.ConnectCaller();
    // Plenty of time left, so that only the key logic is under test.
    st.CallPhase = 2;
    st.StartTime = 0;
    st.Deadline = 200000;
  }
  FakeCall call;
  DoorState& st = call.st;
};

TEST_F(KeyInput, CharacterClasses) {
  struct Case {
    int charClass;
    std::string typed;  // keys in order; the first accepted one is returned
    std::string returned;
  };
  const Case cases[] = {
      {0, "!", "!"},      {1, "!a", "a"},  {1, "-7", "7"},  {1, "# ", " "},
      {2, "7y", "y"},     {2, "9.Q", "Q"}, {3, "a.5", "5"}, {3, "x\r", "\r"},
      {2, "\r", "\r"},    {1, "\x1b" "d", "d"},
  };
  for (const Case& c : cases) {
    FakeCall fresh;
    fresh.ConnectCaller();
    fresh.st.Deadline = 200000;
    for (char k : c.typed) fresh.Remote(std::string(1, k), 1);
    GetKey(fresh.st, c.charClass);
    EXPECT_EQ(fresh.st.KeyText, c.returned) << "class " << c.charClass << " keys " << c.typed;
  }
}

TEST_F(KeyInput, BurstsKeepOnlyTheirLastByte) {
  struct Case {
    std::string burst;
    std::string key;
  };
  const Case cases[] = {
      {"ab", "b"},
      {"\x1b[A", kArrowUp}, {"\x1b[B", kArrowDown}, {"\x1b[C", kArrowRight},
      {"\x1b[D", kArrowLeft}, {"\x1b[H", kHome},    {"\x1b[K", kEnd},
      {"xyz", "z"},
      {"\x1b[1A", "A"},
      {"\r\n", "\r"}, {std::string("\r\0", 2), "\r"}, {"q\r\n", "\r"},
  };
  for (const Case& c : cases) {
    for (char b : c.burst) call.line.incoming.push_back(static_cast<unsigned char>(b));
    st.KeyText = "";
    ReadRemoteKey(st);
    EXPECT_EQ(st.KeyText, c.key) << "burst of " << c.burst.size();
    EXPECT_TRUE(call.line.incoming.empty());
  }
}

// A caller's line with a burst of `left` bytes waiting, made up as they are
// read: "x" bytes followed by `tail`; it counts the bytes read.
class FloodLine : public FakeSerialLine {
 public:
  FloodLine(std::size_t bytes, std::string tail) : left(bytes), tail_(std::move(tail)) { isOpen = true; }
  bool BytesWaiting() override { return left > 0; }
  std::uint8_t ReadByte() override {
    ++read;
    --left;
    return left < tail_.size() ? static_cast<std::uint8_t>(tail_[tail_.size() - 1 - left]) : 'x';
  }
  void DiscardInput() override {}  // a flood goes on whatever the door throws away
  std::size_t left;
  std::size_t read = 0;

 private:
  std::string tail_;
};

class KeyInputFlood : public ::testing::Test {
 protected:
  DoorState StateWith(SerialLine& line) {
    DoorState s{Adapters{call.clock, call.console, line, call.idler, call.starter, call.files}};
    s.PortOpen = true;
    s.CallPhase = 2;
    return s;
  }
  FakeCall call;
};

TEST_F(KeyInputFlood, OnePassReadsABoundedPieceOfAHundredMegabytes) {
  FloodLine flood(100u << 20, "k");
  DoorState st = StateWith(flood);
  st.KeyText = "";
  ReadRemoteKey(st);
  EXPECT_GT(flood.read, 0u);
  EXPECT_LE(flood.read, 16384u);
  EXPECT_EQ(st.KeyText, "") << "the burst goes on: no key yet";
}

// However many passes a burst takes, it is judged as if read at once.
TEST_F(KeyInputFlood, ALongBurstIsJudgedByItsLastBytes) {
  struct Case {
    std::size_t bytes;
    std::string tail, key;
  } cases[] = {
      {3, "\x1b[A", kArrowUp},  {4099, "\x1b[A", "A"},  {4096, "\x1b[B", "B"},
      {9000, "\r\n", "\r"},     {8193, "q", "q"},         {4097, std::string("\r\0", 2), "\r"},
  };
  for (const Case& c : cases) {
    FloodLine flood(c.bytes, c.tail);
    DoorState st = StateWith(flood);
    st.KeyText = "";
    int passes = 0;
    while (st.KeyText.empty() && passes < 100) {
      ReadRemoteKey(st);
      ++passes;
    }
    EXPECT_EQ(st.KeyText, c.key) << c.bytes << " bytes";
    EXPECT_EQ(flood.left, 0u);
  }
}

TEST_F(KeyInputFlood, AnEndlessFloodDoesNotStopTheClock) {
  FloodLine flood(std::size_t{1} << 62, "");
  DoorState st = StateWith(flood);
  st.StartTime = 12 * 3600;
  st.Deadline = 12 * 3600 + 30;
  EXPECT_THROW(GetKey(st, 0), ProgramEnd);
  EXPECT_EQ(st.ExitReason, kExitTimeLimit);
  EXPECT_NEAR(call.clock.now, 12 * 3600 + 30, 1);
}

TEST_F(KeyInput, RemoteCursorKeysAreRefusedByClassOneButLocalOnesAreNot) {
  call.Remote("\x1b[A", 1);
  call.Remote("5", 1);
  GetKey(st, 1);
  EXPECT_EQ(st.KeyText, "5");
  call.Local(ExtendedKey('H'), 1);
  GetKey(st, 1);
  EXPECT_EQ(st.KeyText, kArrowUp);
  call.Remote("\x1b[A", 1);
  GetKey(st, 0);
  EXPECT_EQ(st.KeyText, kArrowUp);
}

TEST_F(KeyInput, TypeAheadIsThrownAway) {
  call.line.incoming = {'1', '2'};
  call.Remote("3", 1);
  GetKey(st, 0);
  EXPECT_EQ(st.KeyText, "3");
}

TEST_F(KeyInput, FunctionKeysOutsideAGameCountAsTheirCharacter) {
  st.GameActive = false;
  call.Local(kF1, 1);
  call.Remote("k", 1);
  GetKey(st, 1);
  EXPECT_EQ(st.KeyText, "k");
  call.Local(kF1, 1);
  GetKey(st, 0);
  EXPECT_EQ(st.KeyText, ";");
}

TEST_F(KeyInput, ARefusedKeyRestartsTheInactivityCount) {
  st.GameActive = false;
  call.Remote("!", 299);
  call.Remote("a", 299);
  GetKey(st, 1);
  EXPECT_EQ(st.KeyText, "a");
  EXPECT_NEAR(call.clock.now, 12 * 3600 + 598, 1);
}

TEST_F(KeyInput, InactivityEndsTheCallAfterFiveMinutesEvenAcrossMidnight) {
  call.clock.Set(23, 58, 0);
  st.Deadline = 300000;
  EXPECT_THROW(GetKey(st, 0), ProgramEnd);
  EXPECT_EQ(st.ExitReason, kExitInactivity);
  EXPECT_EQ(call.clock.date, "12-13-2026");
  EXPECT_NEAR(call.clock.now, 180, 1);
  EXPECT_NE(call.line.sent.find("No input in \x1b[0;31m5\x1b[1;37m minutes! "), std::string::npos);
}

TEST_F(KeyInput, PauseRunsItsTimeOrEndsWithAKey) {
  Pause(st, 3, 1);
  EXPECT_EQ(st.KeyText, "");
  EXPECT_NEAR(call.clock.now, 12 * 3600 + 3, 0.01);
  call.Remote("x", 1.5);
  Pause(st, 3, 1);
  EXPECT_EQ(st.KeyText, "x");
  EXPECT_NEAR(call.clock.now, 12 * 3600 + 4.5, 0.01);
  call.Local(kF10, 0.5);
  Pause(st, 3, 1);
  EXPECT_EQ(st.KeyText, kF10);
}

TEST_F(KeyInput, PauseWithoutKeysLeavesKeyTextAlone) {
  st.KeyText = "k";
  call.Remote("x", 0);
  Pause(st, 2, 0);
  EXPECT_EQ(st.KeyText, "k");
  EXPECT_NEAR(call.clock.now, 12 * 3600 + 2, 0.01);
}

TEST_F(KeyInput, PauseAcrossMidnight) {
  call.clock.Set(23, 59, 59);
  Pause(st, 5, 0);
  EXPECT_NEAR(call.clock.now, 4, 0.01);
  EXPECT_EQ(call.clock.date, "12-13-2026");
}

TEST_F(KeyInput, SysopKeysActDuringTheDrain) {
  call.keys.keys.push_back(kF10);
  EXPECT_THROW(GetKey(st, 0), ProgramEnd);
  EXPECT_EQ(st.ExitReason, kExitForcedBySysop);
}

}  // namespace
