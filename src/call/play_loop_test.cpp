#include "call/play_loop.h"

#include <gtest/gtest.h>

#include "call/call_end.h"
#include "call/game_test_support.h"
#include "call/scoring.h"
#include "game/board.h"

using namespace game_test;

namespace {

// Starts a game with `keys` from the caller; the sysop's F10 then ends the
// call, so that the test can look at what the keys did.
void PlayKeys(FakeCall& call, std::string_view keys) {
  CallerKeys(call, keys);
  call.Local(kF10);
  EXPECT_THROW(PlayGames(call.st), CallEnd);
}

// The screen the caller had just before the sysop's F10 cleared it.
ScreenGrid ScreenBeforeF10(FakeCall& call) { return RenderStream(StreamBeforeLastClear(call.Sent())); }

std::string KeysOfWholeGame() {
  std::string keys;
  Pos cursor{11, 38};
  for (const auto& jump : kWinningGame) keys += MoveKeys(cursor, jump[0], jump[1]);
  return keys;
}

}  // namespace

TEST(PlayLoop, WholeGameOfThirtyOneJumpsScores775) {
  FakeCall call;
  PrepareForPlay(call);
  call.st.session.CurrentPlayer.MonthScore = 1000;
  call.st.session.CurrentPlayer.TodayScore() = 100;
  call.st.session.GamesLeftThisCall = 3;
  PlayKeys(call, KeysOfWholeGame());

  EXPECT_EQ(CountPegs(call.st.game.board), 1);
  EXPECT_EQ(call.st.session.CurrentPlayer.MonthScore, 1775);
  EXPECT_EQ(call.st.session.CurrentPlayer.TodayScore(), 875);
  EXPECT_EQ(call.st.game.TodayAccumulator, 875);
  ScreenGrid screen = ScreenBeforeF10(call);
  EXPECT_EQ(RowAsText(screen, 21).substr(0, 20), " Total Score =  1775");
  EXPECT_EQ(RowAsText(screen, 22).substr(0, 20), " Todays Score = 875 ");
}

TEST(PlayLoop, OnlyJumpsScore) {
  struct Case {
    const char* what;
    const char* keys;
    int pegs;
  };
  const Case cases[] = {
      {"space on the empty centre", " ", 32},
      {"peg put back", "8  ", 32},
      {"over an empty hole, after a jump", "44 66 444 66 ", 31},
      {"into an occupied hole", "888 22 ", 32},
      {"diagonal", "884 226 ", 32},
      {"one hole", "4 6 ", 32},
      {"three refused moves in a row", "888 22 884 226 4 6 ", 32},
      {"a jump, then space on the emptied hole", "44 66 4 ", 31},
  };
  for (const Case& c : cases) {
    FakeCall call;
    PrepareForPlay(call);
    PlayKeys(call, c.keys);
    const Board& board = call.st.game.board;
    EXPECT_EQ(CountPegs(board), c.pegs) << c.what;
    EXPECT_FALSE(board.lifted) << c.what;
    EXPECT_EQ(call.st.session.CurrentPlayer.MonthScore, (32 - c.pegs) * kJumpPoints) << c.what;
    EXPECT_EQ(call.st.session.CurrentPlayer.TodayScore(), (32 - c.pegs) * kJumpPoints) << c.what;
    // The screen shows every hole as the board holds it.
    ScreenGrid screen = ScreenBeforeF10(call);
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 7; ++j) {
        if (!IsHoleCell(i, j)) continue;
        bool peg = board.BoardCells[i][j] == kPeg;
        Cell hole = screen.At(ScreenRowOf(i), MarkerColOf(j) + 1);
        EXPECT_EQ(hole, (Cell{static_cast<std::uint8_t>(peg ? 219 : 254), static_cast<std::uint8_t>(peg ? 14 : 12)}))
            << c.what << " at " << ScreenRowOf(i) << "," << MarkerColOf(j) + 1;
      }
  }
}

TEST(PlayLoop, CursorMovesOnlyWithDigitsAndWraps) {
  FakeCall call;
  PrepareForPlay(call);
  for (char scan : {'H', 'P', 'K', 'M', 'G', 'O'}) call.Local(ExtendedKey(scan));  // arrows, Home, End
  call.Remote("\x1b[A");
  CallerKeys(call, "6666");  // 11,38 -> 11,56, then round to 11,20
  PlayKeys(call, "");
  EXPECT_EQ(call.st.game.board.cursorRow, 11);
  EXPECT_EQ(call.st.game.board.cursorCol, 20);
  ScreenGrid screen = ScreenBeforeF10(call);
  EXPECT_EQ(screen.At(11, 20).ch, '>');
  EXPECT_EQ(screen.At(11, 20).attr, 10);
  EXPECT_EQ(screen.At(11, 38).ch, ' ');
}

TEST(PlayLoop, RebuildKeepsALiftedPegLifted) {
  // Lift the peg above the centre, rebuild with "r", then finish the jump.
  FakeCall lifted;
  PrepareForPlay(lifted);
  PlayKeys(lifted, "88 r");
  EXPECT_TRUE(lifted.st.game.board.lifted);
  EXPECT_TRUE(lifted.st.game.board.redraw);
  ScreenGrid screen = ScreenBeforeF10(lifted);
  EXPECT_EQ(screen.At(7, 39), (Cell{254, 12}));  // the origin shows empty
  EXPECT_EQ(screen.At(11, 39), (Cell{254, 12}));
  EXPECT_EQ(screen.At(7, 38), (Cell{'>', 10}));
  EXPECT_EQ(screen.At(11, 38).ch, ' ');

  FakeCall finished;
  PrepareForPlay(finished);
  PlayKeys(finished, "88 R22 ");
  EXPECT_FALSE(finished.st.game.board.lifted);
  EXPECT_EQ(finished.st.session.CurrentPlayer.MonthScore, 25);
  screen = ScreenBeforeF10(finished);
  EXPECT_EQ(screen.At(7, 39), (Cell{254, 12}));
  EXPECT_EQ(screen.At(9, 39), (Cell{254, 12}));
  EXPECT_EQ(screen.At(11, 39), (Cell{219, 14}));
}

TEST(PlayLoop, InstructionPagesThenTheGameAgain) {
  FakeCall call;
  PrepareForPlay(call);
  PlayKeys(call, "8 hx");
  EXPECT_TRUE(call.st.game.Active);
  EXPECT_TRUE(call.st.game.board.lifted);
  ScreenGrid screen = ScreenBeforeF10(call);
  EXPECT_EQ(RowAsText(screen, 4).substr(0, 19), " Time In Game  : 5 ");
  EXPECT_EQ(RowAsText(screen, 5).substr(0, 19), " Time Remaining: 39");
  EXPECT_EQ(screen.At(9, 39), (Cell{254, 12}));
}

TEST(ScoreCheck, TodaysScoreHeldAt32767) {
  FakeCall call;
  PrepareForPlay(call);
  call.st.session.CurrentPlayer.TodayScore() = 32750;
  call.st.session.CurrentPlayer.MonthScore = 40000;
  PlayKeys(call, "44 66 488 22 ");  // two jumps
  EXPECT_EQ(call.st.session.CurrentPlayer.TodayScore(), 32767);
  EXPECT_EQ(call.st.game.TodayAccumulator, 32767);
  EXPECT_EQ(call.st.session.CurrentPlayer.MonthScore, 40050);
  EXPECT_EQ(RowAsText(ScreenBeforeF10(call), 22).substr(0, 22), " Todays Score = 32767 ");
}

TEST(PlayLoop, ChatThenTheGameScreenAgain) {
  FakeCall call;
  PrepareForPlay(call);
  CallerKeys(call, "8 ");
  call.Local(kF7);
  call.Local("\x1b");    // the sysop ends the chat
  call.Remote("2", 10);  // after the screen is back: earlier keys are type-ahead
  PlayKeys(call, "");
  EXPECT_TRUE(call.st.game.Active);
  EXPECT_TRUE(call.st.game.board.lifted);
  EXPECT_TRUE(call.st.game.board.redraw);
  ScreenGrid screen = ScreenBeforeF10(call);
  EXPECT_EQ(RowAsText(screen, 2).substr(0, 20), " Name: SAMPLE CALLER");
  EXPECT_EQ(screen.At(9, 39), (Cell{254, 12}));
  EXPECT_EQ(screen.At(11, 38), (Cell{'>', 10}));
}
