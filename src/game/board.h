#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// One hole of the cross: where it is drawn and how it starts.
struct Hole {
  int row = 0;        // screen row
  int holeCol = 0;    // column of the peg character
  int startChar = 0;  // 219 (peg) or 254 (empty centre)
};

// The state of one game of peg solitaire on the 33-hole cross.
struct Board {
  // Cell values: 0 empty hole, 1 peg, 3 not a hole. Index [i][j] for board
  // row i (screen row 5 + 2i) and board column j (marker column 20 + 6j).
  std::array<std::array<int, 7>, 7> BoardCells{};
  std::array<Hole, 34> HoleTable{};  // entries 1..33
  int cursorRow = 11;
  int cursorCol = 38;
  bool lifted = false;
  int originRow = 0;
  int originCol = 0;
  int pegCount = 32;
  bool redraw = false;
};

// Cell values of BoardCells.
inline constexpr int kEmptyHole = 0;
inline constexpr int kPeg = 1;
inline constexpr int kNoHole = 3;

// Characters and colours of a hole on the screen.
inline constexpr int kPegChar = 219;
inline constexpr int kPegFg = 14;
inline constexpr int kEmptyChar = 254;
inline constexpr int kEmptyFg = 12;

// Screen row of board row i, marker column of board column j, and back.
inline constexpr int ScreenRowOf(int i) { return 5 + 2 * i; }
inline constexpr int MarkerColOf(int j) { return 20 + 6 * j; }
inline constexpr int BoardRowOf(int screenRow) { return (screenRow - 5) / 2; }
inline constexpr int BoardColOf(int markerCol) { return (markerCol - 20) / 6; }

// True when the cell (i, j) of the 7x7 square is one of the 33 holes.
bool IsHoleCell(int i, int j);
// The cell at a screen row and marker column (which must lie on the grid).
int& CellAt(Board& board, int row, int markerCol);
int CellAt(const Board& board, int row, int markerCol);
// Pegs on the board: 33 minus the cells that hold an empty hole.
int CountPegs(const Board& board);

// Where the cursor goes from (row, markerCol) for "2", "4", "6" or "8":
// one hole on, wrapping round within its row or column of the cross.
// Any other key leaves it where it is.
struct CursorPosition {
  int row = 0;
  int col = 0;
  bool operator==(const CursorPosition&) const = default;
};
CursorPosition CursorStep(int row, int markerCol, std::string_view key);

// What placing the lifted peg did to the board.
enum class Placement { Jump, PutBack, Refused };
// Takes the peg under the cursor off the board: the cell empties and the
// cursor position becomes the origin.
void TakePeg(Board& board);
// Puts the lifted peg down at the cursor under the jump rule; the peg is no
// longer lifted afterwards.
Placement SetPegDown(Board& board);

// Puts the board into the starting position, cursor on the centre.
void SetUpBoard(Board& board);
// True when moving the lifted peg from its origin to the cursor is a jump.
bool CheckJump(const Board& board);
