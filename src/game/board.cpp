// The board of one game and its rules, free of any screen output.
#include "game/board.h"

#include <cstdlib>

namespace {

// The centre hole, where the cursor starts and the only empty hole at first.
constexpr int kCentreRow = 11;
constexpr int kCentreCol = 38;

bool InCrossBand(int index) { return index >= 2 && index <= 4; }

// First and last position a row or column of the cross reaches.
struct Span {
  int first, last;
};
// The screen rows the cursor visits in a marker column.
Span RowSpanOf(int markerCol) { return InCrossBand(BoardColOf(markerCol)) ? Span{5, 17} : Span{9, 13}; }
// The marker columns the cursor visits in a screen row.
Span ColSpanOf(int row) { return InCrossBand(BoardRowOf(row)) ? Span{20, 56} : Span{32, 44}; }

// One step of `delta` within the span, from one end round to the other.
int Wrapped(int value, int delta, Span span) {
  int next = value + delta;
  if (next < span.first) return span.last;
  if (next > span.last) return span.first;
  return next;
}

}  // namespace

bool IsHoleCell(int i, int j) { return i >= 0 && i < 7 && j >= 0 && j < 7 && (InCrossBand(i) || InCrossBand(j)); }

int& CellAt(Board& board, int row, int markerCol) {
  return board.BoardCells.at(BoardRowOf(row)).at(BoardColOf(markerCol));
}

int CellAt(const Board& board, int row, int markerCol) {
  return board.BoardCells.at(BoardRowOf(row)).at(BoardColOf(markerCol));
}

int CountPegs(const Board& board) {
  int empty = 0;
  for (const auto& cells : board.BoardCells)
    for (int cell : cells)
      if (cell == kEmptyHole) ++empty;
  return 33 - empty;
}

void SetUpBoard(Board& board) {
  int number = 0;
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      if (!IsHoleCell(i, j)) {
        board.BoardCells[i][j] = kNoHole;
        continue;
      }
      bool centre = ScreenRowOf(i) == kCentreRow && MarkerColOf(j) == kCentreCol;
      board.BoardCells[i][j] = centre ? kEmptyHole : kPeg;
      board.HoleTable[++number] = Hole{ScreenRowOf(i), MarkerColOf(j) + 1, centre ? kEmptyChar : kPegChar};
    }
  }
  board.cursorRow = kCentreRow;
  board.cursorCol = kCentreCol;
  board.pegCount = 32;
  board.lifted = false;
  board.redraw = false;
}

CursorPosition CursorStep(int row, int markerCol, std::string_view key) {
  if (key == "8") return {Wrapped(row, -2, RowSpanOf(markerCol)), markerCol};
  if (key == "2") return {Wrapped(row, 2, RowSpanOf(markerCol)), markerCol};
  if (key == "4") return {row, Wrapped(markerCol, -6, ColSpanOf(row))};
  if (key == "6") return {row, Wrapped(markerCol, 6, ColSpanOf(row))};
  return {row, markerCol};
}

bool CheckJump(const Board& board) {
  int dRow = board.cursorRow - board.originRow;
  int dCol = board.cursorCol - board.originCol;
  bool alongRow = dRow == 0 && std::abs(dCol) == 12;
  bool alongCol = dCol == 0 && std::abs(dRow) == 4;
  if (!alongRow && !alongCol) return false;
  int middleRow = board.originRow + dRow / 2;
  int middleCol = board.originCol + dCol / 2;
  return CellAt(board, middleRow, middleCol) == kPeg && CellAt(board, board.cursorRow, board.cursorCol) == kEmptyHole;
}

void TakePeg(Board& board) {
  CellAt(board, board.cursorRow, board.cursorCol) = kEmptyHole;
  board.originRow = board.cursorRow;
  board.originCol = board.cursorCol;
  board.lifted = true;
}

Placement SetPegDown(Board& board) {
  board.lifted = false;
  if (CheckJump(board)) {
    CellAt(board, board.cursorRow, board.cursorCol) = kPeg;
    CellAt(board, (board.originRow + board.cursorRow) / 2, (board.originCol + board.cursorCol) / 2) = kEmptyHole;
    return Placement::Jump;
  }
  CellAt(board, board.originRow, board.originCol) = kPeg;
  bool onOrigin = board.cursorRow == board.originRow && board.cursorCol == board.originCol;
  return onOrigin ? Placement::PutBack : Placement::Refused;
}
