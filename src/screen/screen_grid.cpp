#include "screen/screen_grid.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A rectangle cut down to the screen; empty when nothing of it is on it.
struct Rect {
  int top, left, bottom, right;
  bool Empty() const { return top > bottom || left > right; }
};

Rect ClipToScreen(int top, int left, int bottom, int right) {
  return {std::max(top, 1), std::max(left, 1), std::min(bottom, ScreenGrid::kRows), std::min(right, ScreenGrid::kCols)};
}

}  // namespace

std::string ScreenGrid::RowText(int row) const {
  std::string text(kCols, ' ');
  for (int col = 1; col <= kCols; ++col) text[col - 1] = static_cast<char>(At(row, col).ch);
  return text;
}

void ScreenGrid::Fill(int top, int left, int bottom, int right, std::uint8_t attr) {
  Rect r = ClipToScreen(top, left, bottom, right);
  if (r.Empty()) return;
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) At(row, col) = Cell{' ', attr};
}

void ScreenGrid::Scroll(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  Rect r = ClipToScreen(top, left, bottom, right);
  if (r.Empty()) return;
  int height = r.bottom - r.top + 1;
  int count = std::abs(lines);
  // Like the video BIOS, a count of 0 or one that moves everything out of
  // the rectangle simply blanks it.
  if (count == 0 || count >= height) {
    Fill(r.top, r.left, r.bottom, r.right, attr);
    return;
  }
  auto copyRow = [&](int to, int from) {
    for (int col = r.left; col <= r.right; ++col) At(to, col) = At(from, col);
  };
  if (lines > 0) {
    for (int row = r.top; row <= r.bottom - count; ++row) copyRow(row, row + count);
    Fill(r.bottom - count + 1, r.left, r.bottom, r.right, attr);
  } else {
    for (int row = r.bottom; row >= r.top + count; --row) copyRow(row, row - count);
    Fill(r.top, r.left, r.top + count - 1, r.right, attr);
  }
}
