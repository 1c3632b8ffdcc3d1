#include "call/board_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "call/game_test_support.h"
#include "call/play_loop.h"
#include "call/scoring.h"
#include "game/board.h"

using namespace game_test;

namespace {

// The golden screen: 23 rows of characters, a "#" line, 23 rows of colours.
struct GoldenScreen {
  std::vector<std::string> text, colours;
};

GoldenScreen ReadGolden(const std::string& name) {
  std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "testdata" / name;
  std::ifstream in(path);
  GoldenScreen golden;
  std::vector<std::string>* part = &golden.text;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("# ")) continue;  // comment
    if (line == "#") {
      part = &golden.colours;
      continue;
    }
    part->push_back(line);
  }
  return golden;
}

void ExpectSameScreen(const ScreenGrid& actual, const ScreenGrid& expected) {
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= ScreenGrid::kCols; ++col)
      ASSERT_EQ(actual.At(row, col), expected.At(row, col)) << "row " << row << " col " << col << "\n"
                                                            << RowAsText(actual, row) << "\n"
                                                            << RowAsText(expected, row);
}

}  // namespace

TEST(GameScreen, StartOfAGameMatchesTheGoldenScreen) {
  FakeCall call;
  PrepareForPlay(call, "SAMPLE CALLER WITH A LONG NAME");
  Call& st = call.st;
  st.session.GamesLeftThisCall = 2;
  st.session.CurrentPlayer.MonthScore = 1250;
  st.game.TodayAccumulator = 75;
  SetUpBoard(st.game.board);
  DrawGameScreen(st);

  GoldenScreen golden = ReadGolden("game_screen.txt");
  ASSERT_EQ(golden.text.size(), 23u);
  ASSERT_EQ(golden.colours.size(), 23u);
  const ScreenGrid& grid = call.console.Grid();
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(RowAsText(grid, row), golden.text[row - 1]) << "characters of row " << row;
    EXPECT_EQ(RowColours(grid, row), golden.colours[row - 1]) << "colours of row " << row;
  }
}

TEST(GameScreen, CallerSeesTheSameScreenAsTheSysop) {
  FakeCall call;
  PrepareForPlay(call);
  Call& st = call.st;
  st.session.GamesLeftThisCall = 0;
  SetUpBoard(st.game.board);
  DrawGameScreen(st);
  // A jump, a refused move, a lifted peg and a rebuild of the screen.
  for (const char* key : {"4", "4"}) MoveCursor(st, key);
  LiftPeg(st);
  MoveCursor(st, "6");
  MoveCursor(st, "6");
  PlacePeg(st);
  ScoreCheck(st);
  MoveCursor(st, "2");
  LiftPeg(st);
  MoveCursor(st, "6");
  PlacePeg(st);
  ScoreCheck(st);
  MoveCursor(st, "8");
  MoveCursor(st, "8");
  LiftPeg(st);
  st.game.board.redraw = true;
  DrawGameScreen(st);
  MoveCursor(st, "4");

  ExpectSameScreen(RenderStream(call.Sent()), call.console.Grid());
  EXPECT_EQ(st.session.CurrentPlayer.MonthScore, 25);
}

TEST(GameScreen, ShortNameShownWholeAndNoTimeValuesOutsideAGame) {
  FakeCall call;
  PrepareForPlay(call, "BOB");
  call.st.game.Active = false;
  SetUpBoard(call.st.game.board);
  DrawGameScreen(call.st);
  EXPECT_EQ(call.ScreenRow(2), " Name: BOB" + std::string(20, ' ') + "T A R V O L I N");
  EXPECT_EQ(call.ScreenRow(4).substr(0, 18), " Time In Game  :  ");
  EXPECT_EQ(call.ScreenRow(5).substr(0, 18), " Time Remaining:  ");
}

TEST(NumberText, LeadingBlankOrMinus) {
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(775), " 775");
  EXPECT_EQ(NumberText(-1), "-1");
}
