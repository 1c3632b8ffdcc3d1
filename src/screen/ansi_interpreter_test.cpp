#include "screen/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/console.h"
#include "screen/key_source.h"

namespace {

struct CellCheck {
  int row, col;
  char ch;
  int attr;
};

struct AnsiCase {
  const char* name;
  std::vector<std::string> feeds;  // written one WriteRaw call each
  std::vector<CellCheck> cells;
  int cursorRow, cursorCol;
};

#define ESC "\x1b"

TEST(AnsiInterpreter, SequencesAndTheScreenTheyLeave) {
  const AnsiCase cases[] = {
      {"position", {ESC "[5;10HX"}, {{5, 10, 'X', 7}}, 5, 11},
      {"f positions too", {ESC "[3;4fX"}, {{3, 4, 'X', 7}}, 3, 5},
      {"defaults are 1",
       {ESC "[9;9H" ESC "[HX" ESC "[;5HY" ESC "[7HZ"},
       {{1, 1, 'X', 7}, {1, 5, 'Y', 7}, {7, 1, 'Z', 7}},
       7,
       2},
      {"zero means 1", {ESC "[0;0HX"}, {{1, 1, 'X', 7}}, 1, 2},
      {"beyond the screen is clamped", {ESC "[99;99HX"}, {{25, 80, 'X', 7}}, 25, 80},
      {"relative moves",
       {ESC "[10;10H" ESC "[3Aa" ESC "[2Bb" ESC "[5Cc" ESC "[20Dd"},
       {{7, 10, 'a', 7}, {9, 11, 'b', 7}, {9, 17, 'c', 7}, {9, 1, 'd', 7}},
       9,
       2},
      {"relative moves default to 1", {ESC "[5;5H" ESC "[A" ESC "[C" ESC "[B" ESC "[Dx"}, {{5, 5, 'x', 7}}, 5, 6},
      {"relative moves stop at the edges",
       {ESC "[2;2H" ESC "[9A" ESC "[9Dx" ESC "[25;79H" ESC "[9B" ESC "[9Cy"},
       {{1, 1, 'x', 7}, {25, 80, 'y', 7}},
       25,
       80},
      {"a frame line: position then columns right", {ESC "[7;5H" ESC "[6C*"}, {{7, 11, '*', 7}}, 7, 12},
      {"save and restore", {ESC "[5;6H" ESC "[s" ESC "[20;20Hx" ESC "[uy"}, {{20, 20, 'x', 7}, {5, 6, 'y', 7}}, 5, 7},
      {"erase to end of line",
       {ESC "[3;1Habcdef" ESC "[1;44m" ESC "[3;3H" ESC "[K"},
       {{3, 2, 'b', 7}, {3, 3, ' ', 0x1F}, {3, 80, ' ', 0x1F}},
       3,
       3},
      {"bold yellow on blue", {ESC "[1;33;44mX"}, {{1, 1, 'X', 0x1E}}, 1, 2},
      {"all off, bold red", {ESC "[44m" ESC "[0;1;31mA"}, {{1, 1, 'A', 0x0C}}, 1, 2},
      {"bold stays through a colour",
       {ESC "[1m" ESC "[36mA" ESC "[0;35mB"},
       {{1, 1, 'A', 0x0B}, {1, 2, 'B', 0x05}},
       1,
       3},
      {"reverse", {ESC "[0;7mA" ESC "[1;7;32;41mB"}, {{1, 1, 'A', 0x70}, {1, 2, 'B', 0x2C}}, 1, 3},
      {"blink keeps the high bit",
       {ESC "[5;31mA" ESC "[0mB" ESC "[5m" ESC "[mC"},
       {{1, 1, 'A', 0x84}, {1, 2, 'B', 0x07}, {1, 3, 'C', 0x07}},
       1,
       4},
      {"split over calls",
       {"\x1b", "[1", "2;3", "4", "H", "Z\x1b[", "1;32mW"},
       {{12, 34, 'Z', 7}, {12, 35, 'W', 0x0A}},
       12,
       36},
      {"unknown sequences are dropped",
       {ESC "[=7hA" ESC "[6nB" ESC "[?25lC" ESC "[1JD" ESC "[3KE" ESC "[2;9tF"},
       {{1, 1, 'A', 7}, {1, 2, 'B', 7}, {1, 3, 'C', 7}, {1, 4, 'D', 7}, {1, 5, 'E', 7}, {1, 6, 'F', 7}},
       1,
       7},
      {"unknown SGR codes are ignored", {ESC "[4;33;22mA"}, {{1, 1, 'A', 6}}, 1, 2},
      {"lone ESC is dropped", {ESC "xA"}, {{1, 1, 'x', 7}, {1, 2, 'A', 7}}, 1, 3},
      {"carriage return, line feed, backspace",
       {"abc\rX\nY\bZ"},
       {{1, 1, 'X', 7}, {1, 2, 'b', 7}, {2, 2, 'Z', 7}},
       2,
       3},
      {"tab to the next stop", {"\tA\tB" ESC "[1;79H\tC"}, {{1, 9, 'A', 7}, {1, 17, 'B', 7}, {1, 80, 'C', 7}}, 1, 80},
      {"other control bytes show as glyphs",
       {std::string("\x01\x1d\x1a", 3)},
       {{1, 1, '\x01', 7}, {1, 2, '\x1d', 7}, {1, 3, '\x1a', 7}},
       1,
       4},
      {"block characters", {ESC "[2;1H\xdb\xb0\xcd"}, {{2, 1, '\xdb', 7}, {2, 2, '\xb0', 7}, {2, 3, '\xcd', 7}}, 2, 4},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    NoKeys keys;
    LocalConsole con(keys);
    for (const auto& piece : tc.feeds) con.WriteRaw(piece);
    for (const auto& cell : tc.cells) {
      EXPECT_EQ(con.Grid().At(cell.row, cell.col).ch, static_cast<std::uint8_t>(cell.ch))
          << "at " << cell.row << "," << cell.col;
      EXPECT_EQ(con.Grid().At(cell.row, cell.col).attr, cell.attr) << "at " << cell.row << "," << cell.col;
    }
    EXPECT_EQ(con.CursorRow(), tc.cursorRow);
    EXPECT_EQ(con.CursorCol(), tc.cursorCol);
  }
}

TEST(AnsiInterpreter, ColoursFollowAnsiOrderOnThePc) {
  // ANSI black, red, green, yellow, blue, magenta, cyan, white.
  const int pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int n = 0; n < 8; ++n) {
    NoKeys keys;
    LocalConsole con(keys);
    con.WriteRaw(ESC "[3" + std::to_string(n) + ";4" + std::to_string(n) + "m");
    EXPECT_EQ(con.Foreground(), pc[n]) << "3" << n;
    EXPECT_EQ(con.Background(), pc[n]) << "4" << n;
    con.WriteRaw(ESC "[1m");
    EXPECT_EQ(con.Foreground(), pc[n] + 8) << "bold 3" << n;
  }
}

TEST(AnsiInterpreter, StartsFromColoursTheDoorSet) {
  NoKeys keys;
  LocalConsole con(keys);
  con.WriteRaw(ESC "[1;31mA");
  con.SetForeground(2);
  con.SetBackground(1);
  con.WriteRaw(ESC "[1mB" ESC "[7mC");
  EXPECT_EQ(con.Grid().At(1, 2).attr, 0x1A) << "bold on the door's green";
  EXPECT_EQ(con.Grid().At(1, 3).attr, 0x29) << "reversed: blue on green, still bright";
}

TEST(AnsiInterpreter, ClearAndLineFeedsKeepToTheTextArea) {
  NoKeys keys;
  LocalConsole con(keys);
  con.MoveCursor(24, 1, true);
  con.Print("status", false);
  con.MoveCursor(5, 5, true);
  con.Print("door", false);
  con.SetTextArea(1, 23);
  con.WriteRaw(ESC "[44m" ESC "[2J");
  EXPECT_EQ(con.Grid().RowText(5), std::string(80, ' '));
  EXPECT_EQ(con.Grid().At(23, 80).attr, 0x17);
  EXPECT_EQ(con.Grid().RowText(24).substr(0, 6), "status");
  EXPECT_EQ(con.CursorRow(), 1);
  EXPECT_EQ(con.CursorCol(), 1);
  con.WriteRaw(ESC "[23;1Hlast\r\nnext");
  EXPECT_EQ(con.Grid().RowText(22).substr(0, 4), "last");
  EXPECT_EQ(con.Grid().RowText(23).substr(0, 4), "next");
  EXPECT_EQ(con.Grid().RowText(24).substr(0, 6), "status");
}

TEST(AnsiInterpreter, BellBeeps) {
  NoKeys keys;
  LocalConsole con(keys);
  con.WriteRaw(
      "a\x07"
      "b");
  EXPECT_EQ(con.BeepCount(), 1);
  EXPECT_EQ(con.Grid().RowText(1).substr(0, 3), "ab ");
}

}  // namespace
