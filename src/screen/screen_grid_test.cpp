#include "screen/screen_grid.h"

#include <gtest/gtest.h>

namespace {

// A grid whose row r holds the letter 'A' + r - 1 in every column, in
// attribute 7.
ScreenGrid Lettered() {
  ScreenGrid g;
  for (int r = 1; r <= ScreenGrid::kRows; ++r)
    for (int c = 1; c <= ScreenGrid::kCols; ++c) g.At(r, c) = Cell{static_cast<std::uint8_t>('A' + r - 1), 7};
  return g;
}

// Columns left..right of row `row` as text.
std::string Span(const ScreenGrid& g, int row, int left, int right) {
  return g.RowText(row).substr(left - 1, right - left + 1);
}

struct ScrollCase {
  const char* name;
  int lines;
  // What rows 2..6 show in columns 3..5 afterwards ('.' for a blank).
  const char* rows[5];
};

TEST(ScreenGrid, ScrollMovesOnlyTheRectangleAndFillsWithAttribute) {
  const ScrollCase cases[] = {
      {"up 1", 1, {"CCC", "DDD", "EEE", "FFF", "..."}},
      {"up 2", 2, {"DDD", "EEE", "FFF", "...", "..."}},
      {"down 1", -1, {"...", "BBB", "CCC", "DDD", "EEE"}},
      {"down 3", -3, {"...", "...", "...", "BBB", "CCC"}},
      {"zero blanks", 0, {"...", "...", "...", "...", "..."}},
      {"count = height blanks", 5, {"...", "...", "...", "...", "..."}},
      {"count > height blanks", -9, {"...", "...", "...", "...", "..."}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ScreenGrid g = Lettered();
    g.Scroll(2, 3, 6, 5, tc.lines, 0x1E);
    for (int i = 0; i < 5; ++i) {
      std::string want = tc.rows[i];
      for (char& ch : want)
        if (ch == '.') ch = ' ';
      EXPECT_EQ(Span(g, 2 + i, 3, 5), want) << "row " << 2 + i;
      for (int c = 3; c <= 5; ++c)
        EXPECT_EQ(g.At(2 + i, c).attr, want[c - 3] == ' ' ? 0x1E : 7) << "row " << 2 + i << " col " << c;
    }
    // Outside the rectangle nothing moved.
    EXPECT_EQ(Span(g, 1, 1, 80), std::string(80, 'A'));
    EXPECT_EQ(Span(g, 7, 1, 80), std::string(80, 'G'));
    for (int r = 2; r <= 6; ++r) {
      EXPECT_EQ(Span(g, r, 1, 2), std::string(2, static_cast<char>('A' + r - 1)));
      EXPECT_EQ(Span(g, r, 6, 80), std::string(75, static_cast<char>('A' + r - 1)));
    }
  }
}

TEST(ScreenGrid, RectanglesReachingOffTheScreenAreCut) {
  ScreenGrid g = Lettered();
  g.Scroll(24, 79, 30, 90, 1, 0x70);  // rows 24-25, columns 79-80
  EXPECT_EQ(Span(g, 24, 78, 80), "XYY");
  EXPECT_EQ(Span(g, 25, 78, 80), "Y  ");
  EXPECT_EQ(g.At(25, 80).attr, 0x70);
  g.Fill(0, 0, 1, 2, 0x07);
  EXPECT_EQ(Span(g, 1, 1, 3), "  A");
  g.Fill(5, 5, 4, 4, 0x07);  // empty rectangle: nothing happens
  EXPECT_EQ(Span(g, 5, 1, 80), std::string(80, 'E'));
}

}  // namespace
