#pragma once
#include <array>
#include <cstdint>
#include <string>

// One character cell of a PC text screen: a code-page-437 byte and a text
// attribute (background * 16 + foreground).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// The 80x25 character grid of a text screen. It knows nothing of cursors,
// colours in use or escape sequences; rows and columns are 1-based.
class ScreenGrid {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // Cell at (row, col); both must be in range.
  Cell& At(int row, int col) { return cells_[(row - 1) * kCols + (col - 1)]; }
  const Cell& At(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  // The characters of one row as code-page-437 bytes (80 of them).
  std::string RowText(int row) const;
  // Fills a rectangle (inclusive, 1-based) with blanks in `attr`.
  void Fill(int top, int left, int bottom, int right, std::uint8_t attr);
  // Moves the rectangle's contents up (lines > 0) or down (lines < 0),
  // filling the rows brought in with blanks in `attr`; 0 blanks it all.
  void Scroll(int top, int left, int bottom, int right, int lines, std::uint8_t attr);

 private:
  std::array<Cell, kRows * kCols> cells_{};
};
