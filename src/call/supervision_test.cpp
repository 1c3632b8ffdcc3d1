#include "call/supervision.h"

#include <gtest/gtest.h>

#include "call/exit.h"
#include "call/fake_call.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A connected caller past the opening, 45 minutes from 12:00:00.
struct Supervised {
  FakeCall call;
  Call& st = call.st;
  CallSettings& settings = call.settings;
  explicit Supervised(int seconds = 45 * 60 - 5) {
    call.ConnectCaller();
    st.time.CallOpened = true;
    settings.UserName = "SAMPLE CALLER";
    settings.BaudText = "2400";
    settings.Config.LogSetting = "LOG";
    st.time.StartTime = 43200;
    st.time.SecondsLeft = seconds;
    st.time.Deadline = 43200 + seconds;
    DrawStatusLines(st);
  }
};

// A row of the sysop's screen built from texts at columns.
std::string RowWith(const std::vector<std::pair<int, std::string>>& parts) {
  std::string row(80, ' ');
  for (const auto& [col, text] : parts) row.replace(col - 1, text.size(), text);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(StatusLines, DrawnBlackOnWhiteOnRows24And25) {
  Supervised s;
  EXPECT_EQ(s.call.ScreenRow(24), RowWith({{3, "Baud: 2400"}, {33, "Tarvolin 1.6"}, {65, "     Time:"}, {75, " 44 "}}));
  EXPECT_EQ(s.call.ScreenRow(25), RowWith({{3, "User: [SAMPLE CALLER *****]"},
                                           {32, "[F1]=TimeUp"},
                                           {45, "[F2]=TimeDn"},
                                           {58, "[F7]=Chat"},
                                           {69, "[F10]=BBS"}}));
  EXPECT_EQ(s.call.console.Grid().At(24, 1).attr, 0x70);
  EXPECT_EQ(s.call.console.Grid().At(25, 80).attr, 0x70);
  EXPECT_EQ(s.call.Sent(), "");
  EXPECT_EQ(s.call.console.AreaBottom(), 23);

  Supervised longName;
  longName.settings.UserName = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  DrawStatusLines(longName.st);
  EXPECT_EQ(longName.call.ScreenRow(25).substr(2, 28), "User: [ABCDEFGHIJKLMNOPQRS ]");
}

TEST(CheckTimeLimit, RedrawsOnlyWhenTheMinuteChanges) {
  Supervised s(10 * 60 + 30);  // 10 minutes 30 seconds
  CheckTimeLimit(s.st, false);
  EXPECT_EQ(s.call.ScreenRow(24).substr(74), " 10");
  s.call.ClearSent();
  CheckTimeLimit(s.st, false);
  EXPECT_EQ(s.call.Sent(), "");  // same minute: nothing at all
  CheckTimeLimit(s.st, true);
  EXPECT_NE(s.call.Sent(), "");  // forced: the caller's colours and cursor again
  s.call.clock.Advance(31);
  CheckTimeLimit(s.st, false);
  EXPECT_EQ(s.st.time.MinutesLeft, 9);
  EXPECT_EQ(s.call.ScreenRow(24).substr(74), " 9");  // no stray digit
  EXPECT_FALSE(s.st.time.WarningPending);
}

TEST(CheckTimeLimit, TimeFieldsAndWarningOnlyInAGame) {
  Supervised s(4 * 60 + 10);
  s.st.game.Active = true;
  s.call.clock.Advance(125);  // 2:05 in the game, 2:05 left
  s.st.screens.fg = Colour::Yellow;
  s.st.screens.bg = Colour::Blue;
  CheckTimeLimit(s.st, false);
  EXPECT_TRUE(Has(s.call.Sent(), "\x1b[1;31m\x1b[40m\x1b[4;18H2 \x1b[1;31m\x1b[40m\x1b[5;18H2 "));
  EXPECT_TRUE(s.st.time.WarningPending);
  EXPECT_EQ(s.st.screens.fg, Colour::Yellow);
  EXPECT_EQ(s.st.screens.bg, Colour::Blue);
  EXPECT_TRUE(Has(s.call.Sent(), "\x1b[1;33m\x1b[44m"));  // the caller's colours again
}

TEST(CheckTimeLimit, UsedUpTimeEndsTheCallOnlyInPhaseTwo) {
  Supervised s(30);
  s.call.clock.Advance(31);
  s.st.time.CallOpened = false;
  CheckTimeLimit(s.st, false);
  EXPECT_EQ(s.st.time.MinutesLeft, -1);
  EXPECT_FALSE(Has(s.call.Sent(), "Time Limit"));
  s.st.time.CallOpened = true;
  EXPECT_EQ(RunCall(s.st, [](Call& st) { CheckTimeLimit(st, true); }), 0);
  EXPECT_TRUE(Has(s.call.Sent(), "\x1b[0;31m\x1b[40m\x1b[1;1HTime Limit has been Exceeded!"));
  EXPECT_TRUE(Has(s.call.ReadFile("TARVOLIN.LOG"), "Time Limit Exceeded"));
}

TEST(CheckTimeLimit, PastMidnight) {
  {  // single node: the deadline lies past midnight and is kept
    Supervised s;
    s.call.clock.Set(23, 50, 0);
    s.st.time.StartTime = 85800;
    s.st.time.Deadline = 85800 + 1795;
    s.call.clock.Advance(20 * 60);  // 00:10
    CheckTimeLimit(s.st, true);
    EXPECT_EQ(s.st.time.SecondsLeft, 595);
  }
  {  // multi node: a call that got past 23:59:55 is over
    Supervised s;
    s.settings.MultiNode = true;
    s.call.clock.Set(23, 59, 50);
    s.st.time.StartTime = 86390;
    s.st.time.Deadline = 86395;
    s.call.clock.Advance(15);  // 00:00:05
    EXPECT_THROW(CheckTimeLimit(s.st, false), CallEnd);
  }
}

TEST(SysopTimeKeys, LimitsOfF1AndF2) {
  struct Case {
    bool up;
    bool multiNode;
    int h, m, s;
    int secondsLeft, expected;
  };
  const Case cases[] = {
      {true, false, 12, 0, 0, 5879, 5939},  // below 98 minutes
      {true, false, 12, 0, 0, 5880, 5880},  // 98 minutes: no more
      {true, false, 23, 58, 0, 60, 120},    // up to midnight
      {true, false, 23, 58, 0, 61, 61},     // would pass midnight
      {true, true, 23, 58, 0, 55, 115},     // up to 23:59:55
      {true, true, 23, 58, 0, 56, 56},     {false, false, 12, 0, 0, 61, 1},
      {false, false, 12, 0, 0, 60, 60},  // exactly a minute: kept
  };
  for (const Case& c : cases) {
    Supervised s;
    s.st.game.Active = true;
    s.settings.MultiNode = c.multiNode;
    s.call.clock.Set(c.h, c.m, c.s);
    int now = c.h * 3600 + c.m * 60 + c.s;
    s.st.time.StartTime = now;
    s.st.time.Deadline = now + c.secondsLeft;
    s.st.time.SecondsLeft = c.secondsLeft;
    s.st.time.LastKeyTime = 0;
    if (c.up)
      SysopTimeUp(s.st);
    else
      SysopTimeDown(s.st);
    EXPECT_EQ(s.st.time.SecondsLeft, c.expected) << (c.up ? "F1 " : "F2 ") << c.secondsLeft;
    EXPECT_EQ(s.st.time.LastKeyTime, c.expected == c.secondsLeft ? 0 : now);
  }
}

TEST(TimeWarning, ShownInAGameWithThreeAlerts) {
  Supervised s;
  s.st.game.Active = true;
  s.st.time.MinutesLeft = 3;
  s.st.time.WarningPending = true;
  s.call.ClearSent();
  double before = s.call.clock.now;
  TimeWarning(s.st);
  EXPECT_FALSE(s.st.time.WarningPending);
  EXPECT_TRUE(Has(s.call.Sent(), "\x1b[18;61HWarning !"));
  EXPECT_TRUE(Has(s.call.Sent(), "\x1b[1;37m\x1b[20;56H3\x1b[1;33m Minutes Remaining"));
  EXPECT_NEAR(s.call.clock.now - before, 3, 0.2);

  Supervised local;
  local.st.screens.caller = CallerLine::None;
  local.st.game.Active = true;
  local.st.time.MinutesLeft = 2;
  TimeWarning(local.st);
  EXPECT_EQ(local.call.console.BeepCount(), 3);

  Supervised menu;
  menu.st.time.WarningPending = true;
  menu.call.ClearSent();
  TimeWarning(menu.st);
  EXPECT_FALSE(menu.st.time.WarningPending);
  EXPECT_EQ(menu.call.Sent(), "");
}

}  // namespace
