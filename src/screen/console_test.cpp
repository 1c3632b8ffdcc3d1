#include "screen/console.h"

#include <gtest/gtest.h>

#include "screen/key_source.h"

namespace {

class RecordingRenderer : public ConsoleRenderer {
 public:
  int presents = 0, beeps = 0;
  int row = 0, col = 0;
  bool visible = false;
  std::string firstRow;
  void Present(const ScreenGrid& grid, int r, int c, bool v) override {
    ++presents;
    row = r;
    col = c;
    visible = v;
    firstRow = grid.RowText(1);
  }
  void Beep() override { ++beeps; }
};

class ConsoleTest : public ::testing::Test {
 protected:
  NoKeys keys;
  RecordingRenderer renderer;
  LocalConsole con{keys, &renderer};

  std::string Row(int row) const {
    std::string text = con.Grid().RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Puts "row N" on every row of the screen.
  void Number() {
    con.SetTextArea(1, 25);
    for (int r = 1; r <= 25; ++r) {
      con.MoveCursor(r, 1, true);
      con.Print("row " + std::to_string(r), false);
    }
  }
};

TEST_F(ConsoleTest, PrintsInCurrentColoursAndLeavesCursorBehindText) {
  con.SetForeground(14);
  con.SetBackground(1);
  con.MoveCursor(5, 17, false);
  con.Print("Hi", false);
  EXPECT_EQ(Row(5), std::string(16, ' ') + "Hi");
  EXPECT_EQ(con.Grid().At(5, 17).attr, 0x1E);
  EXPECT_EQ(con.Grid().At(5, 19).attr, 0x07);
  EXPECT_EQ(con.CursorRow(), 5);
  EXPECT_EQ(con.CursorCol(), 19);
  EXPECT_FALSE(con.CursorVisible());
  con.Print("!", true);
  EXPECT_EQ(con.CursorRow(), 6);
  EXPECT_EQ(con.CursorCol(), 1);
}

TEST_F(ConsoleTest, ControlCodesBeepReturnAndStepLeft) {
  con.MoveCursor(3, 10, true);
  con.Print("abc\x07\rX\x1d\x1dY", false);
  EXPECT_EQ(Row(3), "Y        abc") << "13 goes to column 1; 29 stops at column 1";
  EXPECT_EQ(con.CursorCol(), 2);
  con.Print("\x1dZ", false);
  EXPECT_EQ(Row(3), "Z        abc") << "29 moves one column left";
  EXPECT_EQ(con.BeepCount(), 1);
  EXPECT_EQ(renderer.beeps, 1);
  con.Print("\x07\x07", false);
  EXPECT_EQ(con.BeepCount(), 3);
  EXPECT_EQ(Row(3), "Z        abc") << "a beep prints nothing";
}

TEST_F(ConsoleTest, WrapsAtColumn80AndScrollsOnlyTheTextArea) {
  Number();
  con.SetTextArea(1, 23);
  con.MoveCursor(23, 75, true);
  con.Print("0123456789", false);
  EXPECT_EQ(Row(22), "row 23" + std::string(68, ' ') + "012345") << "the area scrolled up one row";
  EXPECT_EQ(Row(23), "6789");
  EXPECT_EQ(Row(1), "row 2");
  EXPECT_EQ(Row(24), "row 24") << "the status lines stay";
  EXPECT_EQ(Row(25), "row 25");
  EXPECT_EQ(con.CursorRow(), 23);
  EXPECT_EQ(con.CursorCol(), 5);
  con.Print("", true);
  EXPECT_EQ(Row(22), "6789") << "a line end at the bottom scrolls the area";
  EXPECT_EQ(Row(23), "");
  EXPECT_EQ(Row(24), "row 24");
}

TEST_F(ConsoleTest, TextAreaOfStatusRowsScrollsOnlyThem) {
  Number();
  con.SetTextArea(24, 25);
  con.MoveCursor(25, 1, true);
  con.Print("x", true);
  EXPECT_EQ(Row(23), "row 23");
  EXPECT_EQ(Row(24), "xow 25");
  EXPECT_EQ(Row(25), "");
}

TEST_F(ConsoleTest, FullLineWrapsOnlyWhenMoreFollows) {
  Number();
  con.SetTextArea(1, 23);
  con.MoveCursor(23, 1, true);
  con.Print(std::string(80, '-'), false);
  EXPECT_EQ(Row(23), std::string(80, '-')) << "a full bottom line does not scroll by itself";
  EXPECT_EQ(Row(22), "row 22");
  EXPECT_EQ(con.CursorCol(), 80);
  con.Print(std::string(80, '='), true);
  EXPECT_EQ(Row(21), std::string(80, '-')) << "80 more characters and a line end: two scrolls";
  EXPECT_EQ(Row(22), std::string(80, '='));
  EXPECT_EQ(Row(23), "");
  std::string row11 = Row(11);
  con.MoveCursor(10, 80, true);
  con.Print(
      "a\x1d"
      "b",
      false);
  EXPECT_EQ(con.Grid().RowText(10)[79], 'b') << "29 after column 80 goes back onto it";
  EXPECT_EQ(Row(11), row11);
}

TEST_F(ConsoleTest, ClearTextAreaBlanksOnlyTheAreaInCurrentColours) {
  Number();
  con.SetTextArea(1, 23);
  con.SetBackground(4);
  con.MoveCursor(12, 40, false);
  con.ClearTextArea();
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(Row(r), "") << r;
  EXPECT_EQ(con.Grid().At(23, 80).attr, 0x47);
  EXPECT_EQ(Row(24), "row 24");
  EXPECT_EQ(con.Grid().At(24, 1).attr, 0x07);
  EXPECT_EQ(con.CursorRow(), 1);
  EXPECT_EQ(con.CursorCol(), 1);
  con.SetTextArea(24, 25);
  con.ClearTextArea();
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(con.CursorRow(), 24);
  EXPECT_EQ(con.CursorCol(), 1);
}

TEST_F(ConsoleTest, ScrollRectTakesCountAndAttributeAsBytes) {
  struct Case {
    int lines, attr;
    const char* row2;  // what row 2 shows afterwards
    int fill;          // attribute of the rows brought in
  } cases[] = {
      {1, 0x17, "row 3", 0x17}, {-1, 0x20, "row 1", 0x20}, {257, 0x30, "row 3", 0x30},  // 257 mod 256 = 1
      {256, 0x40, "", 0x40},                                                            // 256 mod 256 = 0: blank
      {0, 0x1FF, "", 0xFF},                                                             // attribute modulo 256
      {-258, 0x50, "", 0x50},                                                           // down 2
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(::testing::Message() << "lines " << tc.lines);
    Number();
    con.MoveCursor(9, 9, true);
    con.ScrollRect(1, 1, 3, 80, tc.lines, tc.attr);
    EXPECT_EQ(Row(2), tc.row2);
    EXPECT_EQ(Row(4), "row 4");
    int broughtIn = tc.lines > 0 && tc.lines % 256 ? 3 : 1;
    EXPECT_EQ(con.Grid().At(broughtIn, 80).attr, tc.fill);
    EXPECT_EQ(con.CursorRow(), 9) << "the scroll leaves the cursor alone";
  }
}

TEST_F(ConsoleTest, MoveCursorStaysOnTheScreen) {
  con.MoveCursor(0, 99, true);
  EXPECT_EQ(con.CursorRow(), 1);
  EXPECT_EQ(con.CursorCol(), 80);
  con.MoveCursor(30, -4, true);
  EXPECT_EQ(con.CursorRow(), 25);
  EXPECT_EQ(con.CursorCol(), 1);
}

TEST_F(ConsoleTest, PresentHandsTheScreenAndCursorToTheRenderer) {
  con.MoveCursor(1, 1, false);
  con.Print("Tarvolin", false);
  EXPECT_EQ(renderer.presents, 0) << "nothing is drawn until asked";
  con.Present();
  EXPECT_EQ(renderer.presents, 1);
  EXPECT_EQ(renderer.firstRow.substr(0, 8), "Tarvolin");
  EXPECT_EQ(renderer.row, 1);
  EXPECT_EQ(renderer.col, 9);
  EXPECT_FALSE(renderer.visible);
}

TEST(ConsoleWithoutRenderer, StillCountsBeeps) {
  NoKeys keys;
  LocalConsole con(keys);
  con.Print("\x07", false);
  con.Beep();
  con.Present();
  EXPECT_EQ(con.BeepCount(), 2);
  EXPECT_EQ(con.ReadLocalKey(), "");
  EXPECT_EQ(con.KeyPollFd(), -1);
}

}  // namespace
