#include "game/board.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/board_test_support.h"

namespace {

struct Pos {
  int row, col;
};

std::vector<Pos> AllHoles() {
  std::vector<Pos> holes;
  for (int row = 5; row <= 17; row += 2)
    for (int col = 20; col <= 56; col += 6)
      if (IsHoleCell(BoardRowOf(row), BoardColOf(col))) holes.push_back({row, col});
  return holes;
}

Board FreshBoard() {
  Board board;
  SetUpBoard(board);
  return board;
}

// Lifts the peg at `from` and sets it down at `to`, as Space twice would.
Placement Move(Board& board, Pos from, Pos to) {
  board.cursorRow = from.row;
  board.cursorCol = from.col;
  TakePeg(board);
  board.cursorRow = to.row;
  board.cursorCol = to.col;
  return SetPegDown(board);
}

}  // namespace

TEST(BoardSetUp, StartingPositionAndHoleTable) {
  Board board;
  board.cursorRow = 5;
  board.lifted = true;
  board.redraw = true;
  board.pegCount = 3;
  SetUpBoard(board);

  int holes = 0, outside = 0;
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j) {
      int cell = board.BoardCells[i][j];
      if (IsHoleCell(i, j)) {
        ++holes;
        EXPECT_EQ(cell, (i == 3 && j == 3) ? kEmptyHole : kPeg) << i << "," << j;
      } else {
        ++outside;
        EXPECT_EQ(cell, kNoHole) << i << "," << j;
      }
    }
  EXPECT_EQ(holes, 33);
  EXPECT_EQ(outside, 16);
  EXPECT_EQ(CountPegs(board), 32);
  EXPECT_EQ(board.pegCount, 32);
  EXPECT_EQ(board.cursorRow, 11);
  EXPECT_EQ(board.cursorCol, 38);
  EXPECT_FALSE(board.lifted);
  EXPECT_FALSE(board.redraw);

  // Holes numbered row by row from the top, left to right.
  const std::vector<std::pair<int, std::vector<int>>> rows = {
      {5, {33, 39, 45}},
      {7, {33, 39, 45}},
      {9, {21, 27, 33, 39, 45, 51, 57}},
      {11, {21, 27, 33, 39, 45, 51, 57}},
      {13, {21, 27, 33, 39, 45, 51, 57}},
      {15, {33, 39, 45}},
      {17, {33, 39, 45}},
  };
  int number = 0;
  for (const auto& [row, cols] : rows)
    for (int col : cols) {
      ++number;
      const Hole& hole = board.HoleTable[number];
      EXPECT_EQ(hole.row, row) << number;
      EXPECT_EQ(hole.holeCol, col) << number;
      EXPECT_EQ(hole.startChar, number == 17 ? 254 : 219) << number;
    }
  EXPECT_EQ(number, 33);
}

TEST(CheckJump, SeventySixJumpPairsOnTheCross) {
  // With every other hole full and the target empty, a pair passes exactly
  // when it is a jump's origin and target.
  std::map<int, int> byOriginRow;
  int pairs = 0;
  for (Pos from : AllHoles())
    for (Pos to : AllHoles()) {
      Board board = FreshBoard();
      for (Pos p : AllHoles()) CellAt(board, p.row, p.col) = kPeg;
      CellAt(board, from.row, from.col) = kEmptyHole;
      CellAt(board, to.row, to.col) = kEmptyHole;
      board.lifted = true;
      board.originRow = from.row;
      board.originCol = from.col;
      board.cursorRow = to.row;
      board.cursorCol = to.col;
      if (CheckJump(board)) {
        ++pairs;
        ++byOriginRow[from.row];
      }
    }
  EXPECT_EQ(pairs, 76);
  EXPECT_EQ(byOriginRow, (std::map<int, int>{{5, 5}, {7, 5}, {9, 20}, {11, 16}, {13, 20}, {15, 5}, {17, 5}}));
}

TEST(CheckJump, OnlyFourFirstJumpsIntoTheCentre) {
  std::vector<std::pair<int, int>> legal;
  for (Pos from : AllHoles())
    for (Pos to : AllHoles()) {
      Board board = FreshBoard();
      if (CellAt(board, from.row, from.col) != kPeg) continue;
      board.cursorRow = from.row;
      board.cursorCol = from.col;
      TakePeg(board);
      board.cursorRow = to.row;
      board.cursorCol = to.col;
      if (CheckJump(board)) legal.push_back({from.row, from.col});
      EXPECT_TRUE(!CheckJump(board) || (to.row == 11 && to.col == 38));
    }
  EXPECT_EQ(legal, (std::vector<std::pair<int, int>>{{7, 38}, {11, 26}, {11, 50}, {15, 38}}));
}

TEST(CursorStep, MovesOneHoleAndWrapsWithinTheCross) {
  struct Case {
    int row, col;
    const char* key;
    int toRow, toCol;
  };
  const Case cases[] = {
      {11, 38, "8", 9, 38},
      {11, 38, "2", 13, 38},
      {11, 38, "4", 11, 32},
      {11, 38, "6", 11, 44},
      // Wraps in the long row and column arms.
      {5, 32, "8", 17, 32},
      {5, 38, "8", 17, 38},
      {5, 44, "8", 17, 44},
      {17, 32, "2", 5, 32},
      {17, 44, "2", 5, 44},
      {9, 20, "4", 9, 56},
      {11, 20, "4", 11, 56},
      {13, 56, "6", 13, 20},
      // Wraps in the short ones.
      {9, 20, "8", 13, 20},
      {9, 26, "8", 13, 26},
      {9, 50, "8", 13, 50},
      {13, 56, "2", 9, 56},
      {5, 32, "4", 5, 44},
      {7, 32, "4", 7, 44},
      {15, 44, "6", 15, 32},
      {17, 44, "6", 17, 32},
      // Normal steps next to the wrap points.
      {7, 32, "8", 5, 32},
      {15, 44, "2", 17, 44},
      {9, 26, "4", 9, 20},
      {5, 38, "6", 5, 44},
      // Anything else stays.
      {11, 38, "5", 11, 38},
      {11, 38, "ARROW_UP", 11, 38},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CursorStep(c.row, c.col, c.key), (CursorPosition{c.toRow, c.toCol}))
        << c.row << "," << c.col << " " << c.key;

  // Every step from every hole lands on a hole, so the cursor never leaves the cross.
  for (Pos p : AllHoles())
    for (const char* key : {"2", "4", "6", "8"}) {
      CursorPosition next = CursorStep(p.row, p.col, key);
      EXPECT_TRUE(IsHoleCell(BoardRowOf(next.row), BoardColOf(next.col))) << p.row << "," << p.col << key;
    }
}

TEST(SetPegDown, JumpTakesTheMiddlePeg) {
  Board board = FreshBoard();
  EXPECT_EQ(Move(board, {11, 26}, {11, 38}), Placement::Jump);
  EXPECT_EQ(CellAt(board, 11, 26), kEmptyHole);
  EXPECT_EQ(CellAt(board, 11, 32), kEmptyHole);
  EXPECT_EQ(CellAt(board, 11, 38), kPeg);
  EXPECT_FALSE(board.lifted);
  EXPECT_EQ(CountPegs(board), 31);
}

TEST(SetPegDown, RefusedMovesAndPutBackRestoreTheOrigin) {
  struct Case {
    const char* what;
    Pos from, to;
    Placement result;
  };
  // After the jump 11,26 -> 11,38 the holes 11,26 and 11,32 are empty.
  const Case cases[] = {
      {"put back", {9, 38}, {9, 38}, Placement::PutBack},
      {"over an empty hole", {11, 20}, {11, 32}, Placement::Refused},
      {"into an occupied hole", {7, 38}, {11, 38}, Placement::Refused},
      {"diagonal", {9, 20}, {11, 26}, Placement::Refused},
      {"one hole", {11, 20}, {11, 26}, Placement::Refused},
      {"three holes", {5, 32}, {11, 32}, Placement::Refused},
  };
  for (const Case& c : cases) {
    Board board = FreshBoard();
    ASSERT_EQ(Move(board, {11, 26}, {11, 38}), Placement::Jump);
    const auto before = board.BoardCells;
    EXPECT_EQ(Move(board, c.from, c.to), c.result) << c.what;
    EXPECT_EQ(board.BoardCells, before) << c.what;
    EXPECT_FALSE(board.lifted) << c.what;
    EXPECT_EQ(board.cursorRow, c.to.row) << c.what;
    EXPECT_EQ(board.cursorCol, c.to.col) << c.what;
  }
}

TEST(SetPegDown, ThirtyOneJumpsLeaveOnePeg) {
  Board board = FreshBoard();
  for (const auto& jump : game_test::kWinningGame)
    ASSERT_EQ(Move(board, {jump[0].row, jump[0].col}, {jump[1].row, jump[1].col}), Placement::Jump)
        << jump[0].row << "," << jump[0].col;
  EXPECT_EQ(CountPegs(board), 1);
}
