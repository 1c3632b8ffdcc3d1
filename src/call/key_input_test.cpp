#include "call/key_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "call/call_end.h"
#include "call/fake_call.h"

namespace {

// The reason of the end of call that `part` throws.
ExitReasonCode ReasonOf(const std::function<void()>& part) {
  try {
    part();
  } catch (const CallEnd& end) {
    return end.reason;
  }
  ADD_FAILURE() << "the call did not end";
  return kExitProgramError;
}

class KeyInput : public ::testing::Test {
 protected:
  void SetUp() override {
    call.ConnectCaller();
    // Plenty of time left, so that only the key logic is under test.
    st.time.CallOpened = true;
    st.time.StartTime = 0;
    st.time.Deadline = 200000;
  }
  FakeCall call;
  Call& st = call.st;
};

TEST_F(KeyInput, CharacterClasses) {
  struct Case {
    KeyClass keys;
    std::string typed;  // keys in order; the first accepted one is returned
    std::string returned;
  };
  using enum KeyClass;
  const Case cases[] = {
      {Any, "!", "!"},
      {LettersDigitsBlank, "!a", "a"},
      {LettersDigitsBlank, "-7", "7"},
      {LettersDigitsBlank, "# ", " "},
      {LettersBlank, "7y", "y"},
      {LettersBlank, "9.Q", "Q"},
      {Digits, "a.5", "5"},
      {Digits, "x\r", "\r"},
      {LettersBlank, "\r", "\r"},
      {LettersDigitsBlank,
       "\x1b"
       "d",
       "d"},
  };
  for (const Case& c : cases) {
    FakeCall fresh;
    fresh.ConnectCaller();
    fresh.st.time.Deadline = 200000;
    for (char k : c.typed) fresh.Remote(std::string(1, k), 1);
    EXPECT_EQ(GetKey(fresh.st, c.keys), c.returned) << "class " << static_cast<int>(c.keys) << " keys " << c.typed;
  }
}

TEST_F(KeyInput, BurstsKeepOnlyTheirLastByte) {
  struct Case {
    std::string burst;
    std::string key;
  };
  const Case cases[] = {
      {"ab", "b"},
      {"\x1b[A", kArrowUp},
      {"\x1b[B", kArrowDown},
      {"\x1b[C", kArrowRight},
      {"\x1b[D", kArrowLeft},
      {"\x1b[H", kHome},
      {"\x1b[K", kEnd},
      {"xyz", "z"},
      {"\x1b[1A", "A"},
      {"\r\n", "\r"},
      {std::string("\r\0", 2), "\r"},
      {"q\r\n", "\r"},
  };
  for (const Case& c : cases) {
    for (char b : c.burst) call.line.incoming.push_back(static_cast<unsigned char>(b));
    EXPECT_EQ(ReadRemoteKey(call.line, st.burst), c.key) << "burst of " << c.burst.size();
    EXPECT_TRUE(call.line.incoming.empty());
  }
  EXPECT_EQ(ReadRemoteKey(call.line, st.burst), "") << "no bytes, no key";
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

TEST(KeyInputFlood, OnePassReadsABoundedPieceOfAHundredMegabytes) {
  FloodLine flood(100u << 20, "k");
  RemoteBurst burst;
  EXPECT_EQ(ReadRemoteKey(flood, burst), "") << "the burst goes on: no key yet";
  EXPECT_GT(flood.read, 0u);
  EXPECT_LE(flood.read, 16384u);
}

// However many passes a burst takes, it is judged as if read at once.
TEST(KeyInputFlood, ALongBurstIsJudgedByItsLastBytes) {
  struct Case {
    std::size_t bytes;
    std::string tail, key;
  } cases[] = {
      {3, "\x1b[A", kArrowUp}, {4099, "\x1b[A", "A"}, {4096, "\x1b[B", "B"},
      {9000, "\r\n", "\r"},    {8193, "q", "q"},      {4097, std::string("\r\0", 2), "\r"},
  };
  for (const Case& c : cases) {
    FloodLine flood(c.bytes, c.tail);
    RemoteBurst burst;
    std::string key;
    for (int passes = 0; key.empty() && passes < 100; ++passes) key = ReadRemoteKey(flood, burst);
    EXPECT_EQ(key, c.key) << c.bytes << " bytes";
    EXPECT_EQ(flood.left, 0u);
  }
}

TEST(KeyInputFlood, AnEndlessFloodDoesNotStopTheClock) {
  FakeCall call;
  FloodLine flood(std::size_t{1} << 62, "");
  Call st{Adapters{call.clock, call.console, flood, call.idler, call.starter, call.files}, call.settings};
  st.screens.caller = CallerLine::Open;
  st.time.CallOpened = true;
  st.time.StartTime = 12 * 3600;
  st.time.Deadline = 12 * 3600 + 30;
  EXPECT_EQ(ReasonOf([&] { GetKey(st, KeyClass::Any); }), kExitTimeLimit);
  EXPECT_NEAR(call.clock.now, 12 * 3600 + 30, 1);
}

TEST_F(KeyInput, RemoteCursorKeysAreRefusedAmongLettersButLocalOnesAreNot) {
  call.Remote("\x1b[A", 1);
  call.Remote("5", 1);
  EXPECT_EQ(GetKey(st, KeyClass::LettersDigitsBlank), "5");
  call.Local(ExtendedKey('H'), 1);
  EXPECT_EQ(GetKey(st, KeyClass::LettersDigitsBlank), kArrowUp);
  call.Remote("\x1b[A", 1);
  EXPECT_EQ(GetKey(st, KeyClass::Any), kArrowUp);
}

TEST_F(KeyInput, TypeAheadIsThrownAway) {
  call.line.incoming = {'1', '2'};
  call.Remote("3", 1);
  EXPECT_EQ(GetKey(st, KeyClass::Any), "3");
}

TEST_F(KeyInput, FunctionKeysOutsideAGameCountAsTheirCharacter) {
  st.game.Active = false;
  call.Local(kF1, 1);
  call.Remote("k", 1);
  EXPECT_EQ(GetKey(st, KeyClass::LettersDigitsBlank), "k");
  call.Local(kF1, 1);
  EXPECT_EQ(GetKey(st, KeyClass::Any), ";");
}

TEST_F(KeyInput, ARefusedKeyRestartsTheInactivityCount) {
  st.game.Active = false;
  call.Remote("!", 299);
  call.Remote("a", 299);
  EXPECT_EQ(GetKey(st, KeyClass::LettersDigitsBlank), "a");
  EXPECT_NEAR(call.clock.now, 12 * 3600 + 598, 1);
}

TEST_F(KeyInput, InactivityEndsTheCallAfterFiveMinutesEvenAcrossMidnight) {
  call.clock.Set(23, 58, 0);
  st.time.Deadline = 300000;
  EXPECT_EQ(ReasonOf([&] { GetKey(st, KeyClass::Any); }), kExitInactivity);
  EXPECT_EQ(call.clock.date, "12-13-2026");
  EXPECT_NEAR(call.clock.now, 180, 1);
  EXPECT_NE(call.Sent().find("No input in \x1b[0;31m5\x1b[1;37m minutes! "), std::string::npos);
}

TEST_F(KeyInput, PauseRunsItsTimeOrEndsWithAKey) {
  EXPECT_EQ(Pause(st, 3), "");
  EXPECT_NEAR(call.clock.now, 12 * 3600 + 3, 0.01);
  call.Remote("x", 1.5);
  EXPECT_EQ(Pause(st, 3), "x");
  EXPECT_NEAR(call.clock.now, 12 * 3600 + 4.5, 0.01);
  call.Local(kF10, 0.5);
  EXPECT_EQ(Pause(st, 3), kF10);
}

TEST_F(KeyInput, WaitTakesNoKeys) {
  call.Remote("x", 0);
  Wait(st, 2);
  EXPECT_NEAR(call.clock.now, 12 * 3600 + 2, 0.01);
  EXPECT_EQ(call.line.incoming.size(), 1u);
}

TEST_F(KeyInput, PauseAcrossMidnight) {
  call.clock.Set(23, 59, 59);
  Wait(st, 5);
  EXPECT_NEAR(call.clock.now, 4, 0.01);
  EXPECT_EQ(call.clock.date, "12-13-2026");
}

TEST_F(KeyInput, SysopKeysActDuringTheDrain) {
  call.keys.keys.push_back(kF10);
  EXPECT_EQ(ReasonOf([&] { GetKey(st, KeyClass::Any); }), kExitForcedBySysop);
}

}  // namespace
