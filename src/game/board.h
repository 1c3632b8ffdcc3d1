#pragma once
#include <array>
#include <cstdint>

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
