#include "call/screen_output.h"

#include <gtest/gtest.h>

#include "call/fake_call.h"

namespace {

const std::string E = "\x1b";

class ScreenOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    call.ConnectCaller();
    call.st.CallPhase = 1;
  }
  std::string Sent() { return call.line.sent; }
  FakeCall call;
  DoorState& st = call.st;
};

TEST_F(ScreenOutput, ColourSequencesSentToTheCaller) {
  struct Case {
    int graphicsMode, currentBg, fg, bg;
    std::string sent;
    int currentFgAfter;
  };
  const Case cases[] = {
      {1, 0, 14, 1, E + "[1;33m" + E + "[44m", 14},
      {1, 4, 3, -1, E + "[0;36m" + E + "[41m", 3},
      {1, 0, 16, 0, E + "[40m" + E + "[2J", 7},
      {2, 0, 12, 4, E + "[1;37m" + E + "[40m", 15},
      {1, 0, 12, 8, E + "[1;31m", 12},
      {1, 0, 17, -1, "", 7},
      {1, 3, 9, -1, E + "[1;34m", 9},
  };
  for (const Case& c : cases) {
    call.line.ClearSent();
    st.GraphicsMode = c.graphicsMode;
    st.CurrentFg = 7;
    st.CurrentBg = c.currentBg;
    ApplyColors(st, c.fg, c.bg);
    EXPECT_EQ(Sent(), c.sent) << "fg " << c.fg << " bg " << c.bg;
    EXPECT_EQ(st.CurrentFg, c.currentFgAfter) << "fg " << c.fg;
  }
}

TEST_F(ScreenOutput, ColoursAndTextGoOutAsSeparateSends) {
  st.PendingText = "Hello";
  PrintAt(st, 5, 17, 14, 0, 0);
  ASSERT_EQ(call.line.sends.size(), 2u);
  EXPECT_EQ(call.line.sends[0], E + "[1;33m" + E + "[40m");
  EXPECT_EQ(call.line.sends[1], E + "[5;17HHello");
  EXPECT_EQ(call.ScreenRow(5), std::string(16, ' ') + "Hello");
  EXPECT_EQ(call.console.Grid().At(5, 17).attr, 14);
  EXPECT_TRUE(st.PendingText.empty());
}

TEST_F(ScreenOutput, LineModesOnBothScreens) {
  struct Case {
    int lineMode;
    std::string sent;
    int localRow, localCol;
    bool printedLocally;
  };
  const Case cases[] = {
      {0, E + "[3;10Hab", 3, 12, true},
      {-1, E + "[3;10Hab", 3, 12, true},
      {1, E + "[3;10Hab\r\n", 4, 1, true},
      {2, E + "[3;10Hab\r\n", 3, 12, true},
      {3, E + "[3;10Hab\r\n", 1, 1, false},
  };
  for (const Case& c : cases) {
    FakeCall fresh;
    fresh.ConnectCaller();
    fresh.st.PendingText = "ab";
    PrintAt(fresh.st, 3, 10, -1, -1, c.lineMode);
    EXPECT_EQ(fresh.line.sent, c.sent) << "lineMode " << c.lineMode;
    EXPECT_EQ(fresh.console.CursorRow(), c.localRow) << "lineMode " << c.lineMode;
    EXPECT_EQ(fresh.console.CursorCol(), c.localCol) << "lineMode " << c.lineMode;
    EXPECT_EQ(fresh.ScreenRow(3) == std::string(9, ' ') + "ab", c.printedLocally);
    EXPECT_TRUE(fresh.st.PendingText.empty());
  }
}

TEST_F(ScreenOutput, NegativeRowPrintsAtTheCursorAndIgnoresTheColumn) {
  st.PendingText = "x";
  PrintAt(st, 2, 4, -1, -1, 0);
  st.PendingText = "y";
  PrintAt(st, 0, 70, -1, -1, 0);
  EXPECT_EQ(call.ScreenRow(2), "   xy");
  EXPECT_EQ(Sent(), E + "[2;4Hx" + "y");
}

TEST_F(ScreenOutput, LocalModeSendsNothingButDrawsTheSame) {
  st.LocalMode = true;
  st.PendingText = "Local";
  PrintAt(st, 1, 1, 12, 0, 1);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(call.ScreenRow(1), "Local");
  EXPECT_EQ(call.console.CursorRow(), 2);
}

TEST_F(ScreenOutput, TheAlertSoundsOnlyLocallyWithoutACaller) {
  st.PendingText = "\a";
  SetColor(st, -1, -1);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(call.console.BeepCount(), 0);
  st.LocalMode = true;
  st.PendingText = "\a";
  SetColor(st, -1, -1);
  EXPECT_EQ(call.console.BeepCount(), 1);
}

TEST_F(ScreenOutput, ClearKeepsTheForegroundAndClearsTheTextArea) {
  st.PendingText = "gone";
  PrintAt(st, 10, 1, 11, 0, 0);
  call.line.ClearSent();
  PrintAt(st, 1, 1, 16, 0, 0);
  EXPECT_EQ(Sent(), E + "[40m" + E + "[2J" + E + "[1;1H");
  EXPECT_EQ(st.CurrentFg, 11);
  EXPECT_EQ(call.ScreenRow(10), "");
}

TEST_F(ScreenOutput, ClearToEndOfLineBlanksBothScreens) {
  st.PendingText = std::string(80, 'x');
  PrintAt(st, 7, 1, -1, -1, 0);
  call.line.ClearSent();
  ClearToEndOfLine(st, 7, 21);
  EXPECT_EQ(Sent(), E + "[7;21H" + E + "[K");
  EXPECT_EQ(call.ScreenRow(7), std::string(20, 'x'));
  ClearToEndOfLine(st, 7, 1);
  EXPECT_EQ(call.ScreenRow(7), "");
  EXPECT_TRUE(st.PendingText.empty());
}

TEST_F(ScreenOutput, ScrollWindowIsLocalOnly) {
  for (int row = 1; row <= 4; ++row) {
    st.PendingText = "row" + std::to_string(row);
    PrintAt(st, row, 1, -1, -1, 0);
  }
  call.line.ClearSent();
  ScrollWindow(st, 1, 1, 3, 80, 1, 7);
  EXPECT_EQ(call.ScreenRow(1), "row2");
  EXPECT_EQ(call.ScreenRow(3), "");
  ScrollWindow(st, 2, 1, 4, 80, -1, 7);
  EXPECT_EQ(call.ScreenRow(2), "");
  EXPECT_EQ(call.ScreenRow(3), "row3");
  ScrollWindow(st, 1, 1, 4, 2, 0, 0x17);
  EXPECT_EQ(call.console.Grid().At(4, 1).attr, 0x17);
  EXPECT_EQ(call.ScreenRow(3), "  w3");
  EXPECT_EQ(Sent(), "");
}

TEST_F(ScreenOutput, WipeLocalScreenBlanksTheDoorsRows) {
  for (int row = 1; row <= 25; ++row) {
    st.PendingText = std::string(80, '#');
    PrintAt(st, row, 1, -1, -1, 0);
  }
  call.line.ClearSent();
  WipeLocalScreen(st);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(call.ScreenRow(row), "") << row;
  EXPECT_EQ(call.ScreenRow(24), std::string(80, '#'));
  EXPECT_EQ(Sent(), "");
}

// A screen drawn with PrintAt: the sysop's console and the caller's
// terminal (the remote stream replayed through the console's ANSI driver)
// show the same rows.
TEST_F(ScreenOutput, TheCallersScreenMirrorsTheConsole) {
  PrintAt(st, 1, 1, 16, 0, 0);
  st.PendingText = "* T A R V O L I N *";
  PrintAt(st, 7, 28, 12, -1, 0);
  st.PendingText = "\xb1\xdb" + std::string(26, '\xdf') + "\xdb\xb1";
  PrintAt(st, 9, 22, 2, -1, 0);
  st.PendingText = "[1] Play Tarvolin";
  PrintAt(st, 10, 28, 14, 3, 0);
  ClearToEndOfLine(st, 11, 1);
  FakeKeys noKeys;
  LocalConsole mirror(noKeys);
  mirror.WriteRaw(Sent());
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(mirror.Grid().At(row, col), call.console.Grid().At(row, col))
          << "row " << row << " col " << col;
}

}  // namespace
