#include "call/chat.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>

#include "call/fake_call.h"
#include "call/key_input.h"

namespace {

const std::string E = "\x1b";
const std::string kEsc = "\x1b";

// A caller in a game with plenty of time left; the sysop has pressed F7.
class Chat : public ::testing::Test {
 protected:
  void SetUp() override {
    call.ConnectCaller();
    st.time.CallOpened = true;
    st.game.Active = true;
    st.time.StartTime = static_cast<int>(call.clock.now);
    st.time.Deadline = st.time.StartTime + 45 * 60;
  }
  // Queues each character as a key of its own from the caller.
  void CallerTypes(const std::string& text) {
    for (char c : text) call.Remote(std::string(1, c));
  }
  // Runs the chat; the script must end with the sysop's ESC.
  void RunChat() {
    call.Local(kEsc);
    SplitScreenChat(st);
  }
  bool Sent(const std::string& bytes) { return call.Sent().find(bytes) != std::string::npos; }
  char At(int row, int col) { return static_cast<char>(call.console.Grid().At(row, col).ch); }
  int AttrAt(int row, int col) { return call.console.Grid().At(row, col).attr; }

  FakeCall call;
  Call& st = call.st;
};

TEST_F(Chat, ScreenIsSplitIntoTwoHalvesOnBothScreens) {
  RunChat();
  const std::string bar(79, ' ');
  const std::string blanks24(24, ' ');
  EXPECT_TRUE(Sent(E + "[0;30m" + E + "[47m" + E + "[2;1H" + bar));
  EXPECT_TRUE(Sent(E + "[12;1H" + blanks24 + "Split Screen Chat Now Activated" + blanks24));
  EXPECT_TRUE(Sent(E + "[22;1H" + bar));
  EXPECT_FALSE(Sent("Press ESC")) << "the sysop's hint stays local";
  EXPECT_TRUE(Sent(E + "[1;36m" + E + "[44m" + E + "[3;2H")) << "caller's chat colours";
  EXPECT_EQ(call.ScreenRow(12), blanks24 + "Split Screen Chat Now Activated");
  EXPECT_EQ(AttrAt(12, 1), 0x70);
  EXPECT_EQ(call.ScreenRow(22), std::string(26, ' ') + "Press ESC To End Chat Mode");
  EXPECT_EQ(AttrAt(22, 30) & 0x0f, 0) << "black on bright white";
  EXPECT_TRUE(st.game.Active) << "the game goes on after ESC";
  EXPECT_EQ(st.time.LastKeyTime, NowSeconds(st));
}

TEST_F(Chat, CarriageReturnMovesEitherSideToColumnTwoOfTheNextRow) {
  CallerTypes("hi\rx");
  call.Local("\r");
  call.Local("y");
  RunChat();
  EXPECT_EQ(call.ScreenRow(3), " hi");
  EXPECT_EQ(call.ScreenRow(4), " x");
  EXPECT_EQ(call.ScreenRow(14), " y");
  EXPECT_EQ(AttrAt(4, 2), 11);
  EXPECT_EQ(AttrAt(14, 2), 14);
  for (const std::string& bytes :
       {E + "[3;2Hh", E + "[3;3Hi", E + "[4;1H ", E + "[4;2Hx", E + "[14;1H ", E + "[14;2Hy"})
    EXPECT_TRUE(Sent(bytes)) << bytes.substr(1);
}

TEST_F(Chat, SeventySixthCharacterGoesToColumnTwoOfTheNextRow) {
  const std::string line(75, 'a');
  CallerTypes(line + "b");
  RunChat();
  EXPECT_EQ(call.ScreenRow(3), " " + line);
  EXPECT_EQ(call.ScreenRow(4), " b");
  EXPECT_TRUE(Sent(E + "[4;2Hb"));
  EXPECT_FALSE(Sent(E + "[3;77H"));
}

TEST_F(Chat, FullHalfIsBlankedAndWritingStartsInColumnOneOfItsTopRow) {
  CallerTypes("abc" + std::string(8, '\r') + std::string(75, 'z') + "PQ");
  RunChat();
  EXPECT_EQ(call.ScreenRow(3), "PQ");
  for (int row = 4; row <= 11; ++row) EXPECT_EQ(call.ScreenRow(row), "") << "row " << row;
  EXPECT_EQ(call.ScreenRow(12).substr(24, 5), "Split") << "the other rows are untouched";
  EXPECT_TRUE(Sent(E + "[40m" + E + "[11;1H" + std::string(79, ' ') + E + "[3;1HP" + E + "[3;2HQ"));
}

TEST_F(Chat, ErasingStopsAtEachHalfsOwnStart) {
  // Caller: "ab", two erases (b, a), then one at column 2 that erases column
  // 1, then one at the start of the half that does nothing.
  CallerTypes("ab\b\a\b\bc");
  // Sysop: an erase at the start of the half does nothing; after a
  // carriage return one erases column 1 and goes back to the row above.
  call.Local("\b");
  call.Local("k");
  call.Local("\r");
  call.Local("\b");
  call.Local("m");
  RunChat();
  const std::string bs = "\b \b";
  EXPECT_TRUE(Sent(E + "[3;4H" + bs + E + "[3;3H" + bs + E + "[3;2H" + bs + E + "[3;1Hc"));
  EXPECT_FALSE(Sent(E + "[3;1H" + bs));
  EXPECT_EQ(call.ScreenRow(3), "c");
  EXPECT_FALSE(Sent(E + "[13;2H" + bs));
  EXPECT_TRUE(Sent(E + "[13;2Hk"));
  EXPECT_TRUE(Sent(E + "[14;2H" + bs + E + "[14;2Hm"))
      << "back to row 13, column 77, and the next character wraps to row 14";
  EXPECT_EQ(call.ScreenRow(13), " k");
  EXPECT_EQ(call.ScreenRow(14), " m");
}

// Delivers a sysop key and caller bytes at the same moment, one moment per
// wait; when the moments are used up the sysop presses ESC.
class SimultaneousIdler : public Idler {
 public:
  explicit SimultaneousIdler(FakeCall& call) : call_(call) {}
  std::deque<std::pair<std::string, std::string>> moments;  // sysop key, caller bytes
  void Idle(double) override {
    if (moments.empty()) {
      call_.keys.keys.push_back(kEsc);
      return;
    }
    const auto [key, bytes] = moments.front();
    moments.pop_front();
    if (!key.empty()) call_.keys.keys.push_back(key);
    for (char b : bytes) call_.line.incoming.push_back(static_cast<std::uint8_t>(b));
  }

 private:
  FakeCall& call_;
};

TEST_F(Chat, AnEraseThatEndsThePassDropsTheOtherSidesKey) {
  SimultaneousIdler moments{call};
  Call door{Adapters{call.clock, call.console, call.line, moments, call.starter, call.files}, call.settings};
  door.screens.caller = CallerLine::Open;
  door.game.Active = true;
  moments.moments = {
      {"\b", "a"},               // nothing to erase for the sysop: the caller's "a" is shown
      {"k", ""},   {"m", "\b"},  // the caller's erase ends the pass: "m" is dropped
      {"\b", "x"},               // the sysop's erase ends the pass: "x" is dropped
      {"n", "y"},
  };
  SplitScreenChat(door);
  EXPECT_TRUE(Sent(E + "[3;2Ha"));
  EXPECT_FALSE(Sent(E + "[13;3Hm"));
  EXPECT_FALSE(Sent(E + "[3;2Hx"));
  EXPECT_EQ(call.ScreenRow(3), " y");
  EXPECT_EQ(call.ScreenRow(13), " n");
}

TEST_F(Chat, CallersCursorKeyIsShownByItsName) {
  call.Remote(E + "[A");
  CallerTypes("x");
  RunChat();
  EXPECT_TRUE(Sent(E + "[3;2HARROW_UP" + E + "[3;3Hx"));
  EXPECT_EQ(call.ScreenRow(3), " AxROW_UP") << "the name advances the cursor by one column";
}

TEST_F(Chat, OnlyTheSysopsEscEndsTheChatAndControlKeysAreIgnored) {
  call.Remote(kEsc);
  call.Remote("\n");
  call.Local(kF1);
  call.Local(ExtendedKey('H'));
  CallerTypes("q");
  call.Local("s");
  const int deadlineBefore = st.time.Deadline;
  RunChat();
  EXPECT_EQ(call.ScreenRow(3), " q");
  EXPECT_EQ(call.ScreenRow(13), " s");
  EXPECT_EQ(st.time.Deadline, deadlineBefore) << "F1 gives no minute during the chat";
}

TEST_F(Chat, F7DuringAGameChatsAndGetKeyThenReportsEndChatOnce) {
  call.Local(kF7);
  call.Local(kEsc);
  call.Remote("d", 1.0);  // after the next GetKey has thrown away type-ahead
  EXPECT_EQ(GetKey(st, KeyClass::LettersDigitsBlank), kEndChat);
  EXPECT_TRUE(st.game.Active);
  EXPECT_EQ(GetKey(st, KeyClass::LettersDigitsBlank), "d");
}

TEST_F(Chat, LocalPlayReadsOnlyTheKeyboard) {
  st.screens.caller = CallerLine::None;
  call.line.isOpen = false;
  call.line.incoming.push_back('r');
  call.Local("z");
  RunChat();
  EXPECT_EQ(call.ScreenRow(13), " z");
  EXPECT_EQ(call.ScreenRow(3), "");
  EXPECT_EQ(call.Sent(), "");
}

}  // namespace
