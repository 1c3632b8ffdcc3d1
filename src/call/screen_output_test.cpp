#include "call/screen_output.h"

#include <gtest/gtest.h>

#include "call/display_files.h"
#include "call/fake_call.h"
#include "call/key_input.h"
#include "call/supervision.h"

namespace {

const std::string E = "\x1b";
using enum Colour;

class ScreenOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    call.ConnectCaller();
    call.st.time.CallOpened = false;
  }
  std::string Sent() { return call.Sent(); }
  FakeCall call;
  Call& st = call.st;
  Screens& out = st.screens;
};

TEST_F(ScreenOutput, ColourSequencesSentToTheCaller) {
  struct Case {
    bool mono;
    Colour currentBg, fg, bg;
    std::string sent;
    Colour fgAfter;
  };
  const Case cases[] = {
      {false, Black, Yellow, Blue, E + "[1;33m" + E + "[44m", Yellow},
      {false, Red, Cyan, Keep, E + "[0;36m" + E + "[41m", Cyan},
      {false, Black, ClearScreen, Black, E + "[40m" + E + "[2J", Grey},
      {true, Black, LightRed, Red, E + "[1;37m" + E + "[40m", White},
      {false, Black, LightRed, DarkGrey, E + "[1;31m", LightRed},
      {false, Black, Keep, Keep, "", Grey},
      {false, Cyan, LightBlue, Keep, E + "[1;34m", LightBlue},
  };
  for (const Case& c : cases) {
    call.ClearSent();
    out.callerMono = c.mono;
    out.fg = Grey;
    out.bg = c.currentBg;
    SetColours(out, c.fg, c.bg);
    EXPECT_EQ(Sent(), c.sent) << "fg " << static_cast<int>(c.fg) << " bg " << static_cast<int>(c.bg);
    EXPECT_EQ(out.fg, c.fgAfter) << "fg " << static_cast<int>(c.fg);
  }
}

TEST_F(ScreenOutput, TextInColoursAtAPlace) {
  Text(out, 5, 17, Yellow, Black, "Hello");
  EXPECT_EQ(Sent(), E + "[1;33m" + E + "[40m" + E + "[5;17HHello");
  EXPECT_EQ(call.ScreenRow(5), std::string(16, ' ') + "Hello");
  EXPECT_EQ(call.console.Grid().At(5, 17).attr, 14);
}

TEST_F(ScreenOutput, WhatIsDrawnGoesToTheCallerInOneWriteAtAFlush) {
  Text(out, 1, 1, ClearScreen, Black, "");
  Text(out, 7, 28, LightRed, Keep, "* T A R V O L I N *");
  SendToCaller(out, "raw");
  EXPECT_TRUE(call.line.sends.empty()) << "nothing is written while a screen is drawn";
  Flush(out);
  ASSERT_EQ(call.line.sends.size(), 1u);
  EXPECT_EQ(call.line.sends[0],
            E + "[40m" + E + "[2J" + E + "[1;1H" + E + "[1;31m" + E + "[7;28H* T A R V O L I N *raw");
  Flush(out);
  EXPECT_EQ(call.line.sends.size(), 1u) << "no empty write";
}

TEST_F(ScreenOutput, TheScreenIsWrittenBeforeTheKeyWait) {
  st.time.Deadline = 200000;
  CheckTimeLimit(st, true);  // the minutes are shown: no redraw during the wait
  call.ClearSent();
  Text(out, 10, 28, Yellow, Black, "[1] Play Tarvolin");
  call.Remote("1", 1);
  GetKey(st, KeyClass::Any);
  ASSERT_EQ(call.line.sends.size(), 1u);
  EXPECT_EQ(call.line.sends[0], E + "[1;33m" + E + "[40m" + E + "[10;28H[1] Play Tarvolin");
}

TEST_F(ScreenOutput, TextAtThePlaceAtTheCursorAndWithALineEnd) {
  Text(out, 3, 10, Keep, Keep, "ab");
  EXPECT_EQ(Sent(), E + "[3;10Hab");
  EXPECT_EQ(call.console.CursorRow(), 3);
  EXPECT_EQ(call.console.CursorCol(), 12);
  Text(out, Keep, Keep, "c");
  TextLine(out, Keep, Keep, "d");
  EXPECT_EQ(Sent(), E + "[3;10Hab" + "c" + "d\r\n");
  EXPECT_EQ(call.ScreenRow(3), std::string(9, ' ') + "abcd");
  EXPECT_EQ(call.console.CursorRow(), 4);
  EXPECT_EQ(call.console.CursorCol(), 1);
}

TEST_F(ScreenOutput, WithoutACallerNothingIsSentButBothAreDrawnTheSame) {
  for (CallerLine caller : {CallerLine::None, CallerLine::Gone}) {
    FakeCall fresh;
    fresh.ConnectCaller();
    fresh.st.screens.caller = caller;
    TextLine(fresh.st.screens, LightRed, Black, "Local");
    SendToCaller(fresh.st.screens, "raw");
    EXPECT_EQ(fresh.Sent(), "");
    EXPECT_EQ(fresh.ScreenRow(1), "Local");
    EXPECT_EQ(fresh.console.CursorRow(), 2);
  }
}

TEST_F(ScreenOutput, TheAlertSoundsOnlyLocallyWithoutACaller) {
  Text(out, Keep, Keep, "\a");
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(call.console.BeepCount(), 0);
  out.caller = CallerLine::None;
  Text(out, Keep, Keep, "\a");
  EXPECT_EQ(call.console.BeepCount(), 1);
}

TEST_F(ScreenOutput, ClearKeepsTheForegroundAndClearsTheTextArea) {
  Text(out, 10, 1, LightCyan, Black, "gone");
  call.ClearSent();
  Text(out, 1, 1, ClearScreen, Black, "");
  EXPECT_EQ(Sent(), E + "[40m" + E + "[2J" + E + "[1;1H");
  EXPECT_EQ(out.fg, LightCyan);
  EXPECT_EQ(call.ScreenRow(10), "");
}

TEST_F(ScreenOutput, ClearToEndOfLineBlanksBothScreens) {
  Text(out, 7, 1, Keep, Keep, std::string(80, 'x'));
  call.ClearSent();
  ClearToEndOfLine(out, 7, 21);
  EXPECT_EQ(Sent(), E + "[7;21H" + E + "[K");
  EXPECT_EQ(call.ScreenRow(7), std::string(20, 'x'));
  ClearToEndOfLine(out, 7, 1);
  EXPECT_EQ(call.ScreenRow(7), "");
}

TEST_F(ScreenOutput, ScrollWindowIsLocalOnly) {
  for (int row = 1; row <= 4; ++row) Text(out, row, 1, Keep, Keep, "row" + std::to_string(row));
  call.ClearSent();
  ScrollWindow(call.console, 1, 1, 3, 80, 1, 7);
  EXPECT_EQ(call.ScreenRow(1), "row2");
  EXPECT_EQ(call.ScreenRow(3), "");
  ScrollWindow(call.console, 2, 1, 4, 80, -1, 7);
  EXPECT_EQ(call.ScreenRow(2), "");
  EXPECT_EQ(call.ScreenRow(3), "row3");
  ScrollWindow(call.console, 1, 1, 4, 2, 0, 0x17);
  EXPECT_EQ(call.console.Grid().At(4, 1).attr, 0x17);
  EXPECT_EQ(call.ScreenRow(3), "  w3");
  EXPECT_EQ(Sent(), "");
}

TEST_F(ScreenOutput, WipeLocalScreenBlanksTheDoorsRows) {
  for (int row = 1; row <= 25; ++row) Text(out, row, 1, Keep, Keep, std::string(80, '#'));
  call.ClearSent();
  WipeLocalScreen(st);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(call.ScreenRow(row), "") << row;
  EXPECT_EQ(call.ScreenRow(24), std::string(80, '#'));
  EXPECT_EQ(Sent(), "");
}

// A screen drawn with Text: the sysop's console and the caller's terminal
// (the remote stream replayed through the console's ANSI driver) show the
// same rows.
TEST_F(ScreenOutput, TheCallersScreenMirrorsTheConsole) {
  Text(out, 1, 1, ClearScreen, Black, "");
  Text(out, 7, 28, LightRed, Keep, "* T A R V O L I N *");
  Text(out, 9, 22, Green, Keep, "\xb1\xdb" + std::string(26, '\xdf') + "\xdb\xb1");
  Text(out, 10, 28, Yellow, Cyan, "[1] Play Tarvolin");
  ClearToEndOfLine(out, 11, 1);
  FakeKeys noKeys;
  LocalConsole mirror(noKeys);
  mirror.WriteRaw(Sent());
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(mirror.Grid().At(row, col), call.console.Grid().At(row, col)) << "row " << row << " col " << col;
}

}  // namespace
