#include "call/monthly_record.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "call/fake_call.h"
#include "records/record_codec.h"

namespace {

struct Shown {
  std::string marks;    // the 31 marks in day order
  std::string colours;  // their foreground colours as hex digits
};

Shown ReadMarks(const FakeCall& call, bool colour) {
  Shown shown;
  for (int day = 1; day <= 31; ++day) {
    int week = (day - 1) / 7, place = (day - 1) % 7;
    const Cell& cell = colour ? call.console.Grid().At(9 + 2 * week, 9 + 6 * place)
                              : call.console.Grid().At(5 + 2 * week, 38 + 6 * place);
    shown.marks += static_cast<char>(cell.ch);
    shown.colours += "0123456789ABCDEF"[cell.attr & 0x0f];
  }
  return shown;
}

std::string Played(std::initializer_list<int> days) {
  std::string record(31, 'O');
  for (int d : days) record[static_cast<std::size_t>(d - 1)] = 'X';
  return record;
}

TEST(MonthlyRecord, MarksFollowThePlayingRecordTodayAndTheMonth) {
  struct Case {
    std::string date;
    std::string playRecord;
    std::string marks;
  };
  const std::string u31(31, 'U');
  const Case cases[] = {
      {"12-01-2026", Played({}), "O" + u31.substr(1)},
      {"12-15-2026", Played({3, 10}), "OOXOOOOOOXOOOOO" + std::string(16, 'U')},
      {"11-30-2026", Played({1, 30}), "X" + std::string(28, 'O') + "XU"},
      {"02-28-2026", Played({28}), std::string(27, 'O') + "XUUU"},
      {"02-29-2028", Played({}), std::string(29, 'O') + "UU"},
      // A caller who played earlier today sees today as played.
      {"12-31-2026", Played({31}), std::string(30, 'O') + "X"},
  };
  for (const Case& c : cases) {
    for (bool colour : {true, false}) {
      FakeCall call;
      call.ConnectCaller();
      call.clock.date = c.date;
      call.st.session.TodayNumber = DayOfDate(c.date);
      call.st.screens.callerMono = !colour;
      call.st.session.CurrentPlayer.PlayRecord = c.playRecord;
      ShowMonthlyRecord(call.st);
      Shown shown = ReadMarks(call, colour);
      EXPECT_EQ(shown.marks, c.marks) << c.date << (colour ? " colour" : " mono");
      std::string expectedColours;
      for (char m : c.marks) expectedColours += colour ? (m == 'U' ? 'D' : m == 'X' ? 'C' : '2') : 'F';
      EXPECT_EQ(shown.colours, expectedColours) << c.date;
    }
  }
}

TEST(MonthlyRecord, ColourFrameGoesToBothScreens) {
  FakeCall call;
  call.ConnectCaller();
  call.clock.date = "12-01-2026";
  call.st.session.TodayNumber = 1;
  call.st.session.CurrentPlayer.PlayRecord = Played({});
  ShowMonthlyRecord(call.st);
  const std::string esc = "\x1b";
  std::string title = esc + "[7;5H" + esc + "[6C" + esc + "[0;1;31m* " + esc + "[37mYour Monthly Playing Record " +
                      esc + "[31m*" + esc + "[0;35m\r\n";
  EXPECT_NE(call.Sent().find(title), std::string::npos);
  std::string bottom = esc + "[22;5H\xC8" + std::string(41, '\xCD') + "\xBC" + esc + "[0m\r\n";
  EXPECT_NE(call.Sent().find(bottom), std::string::npos);
  std::string week = esc + "[9;5H\xBA " + esc + "[1;37m1   " + esc + "[0;35m\xB3 " + esc + "[1;37m2   ";
  EXPECT_NE(call.Sent().find(week), std::string::npos);

  EXPECT_EQ(call.ScreenRow(7), std::string(10, ' ') + "* Your Monthly Playing Record *");
  EXPECT_EQ(call.ScreenRow(8), "    \xC9\xCD\xCD\xCD\xCD\xCD\xD1" + std::string(4, '\xCD') + "\xCD\xD1" +
                                   std::string(5, '\xCD') + "\xD1" + std::string(5, '\xCD') + "\xD1" +
                                   std::string(5, '\xCD') + "\xD1" + std::string(5, '\xCD') + "\xD1" +
                                   std::string(5, '\xCD') + "\xBB");
  EXPECT_EQ(call.ScreenRow(9).substr(0, 21), "    \xBA 1 O \xB3 2 U \xB3 3 U");
  EXPECT_EQ(call.ScreenRow(17).substr(0, 21),
            "    \xBA"
            "29 U \xB3"
            "30 U \xB3"
            "31 U");
  EXPECT_EQ(call.ScreenRow(19), "    \xBA O = Playable X = Played U = Unplayable  \xBA");
  EXPECT_EQ(call.ScreenRow(21), "    \xBA    SysOp allows 0 Extra Days per Day.   \xBA");
  EXPECT_EQ(call.console.Grid().At(21, 23).attr & 0x0f, 12);  // the count
  EXPECT_EQ(call.console.Grid().At(21, 10).attr & 0x0f, 15);
}

TEST(MonthlyRecord, MonochromeFrame) {
  FakeCall call;
  call.ConnectCaller();
  call.clock.date = "12-15-2026";
  call.st.session.TodayNumber = 15;
  call.st.screens.callerMono = true;
  call.st.session.CurrentPlayer.PlayRecord = Played({3});
  ShowMonthlyRecord(call.st);
  const std::string esc = "\x1b";
  EXPECT_NE(call.Sent().find(esc + "[3;34H      * Your Monthly Playing Record *\r\n"), std::string::npos);
  EXPECT_NE(call.Sent().find(esc + "[13;34H\xBA"
                                   "29   \xB3"
                                   "30   \xB3"
                                   "31   \xB3     \xB3     \xB3     \xB3     \xBA\r\n"),
            std::string::npos);
  EXPECT_EQ(call.ScreenRow(5).substr(33), "\xBA 1 O \xB3 2 O \xB3 3 X \xB3 4 O \xB3 5 O \xB3 6 O \xB3 7 O \xBA");
  EXPECT_EQ(call.ScreenRow(15).substr(33), "\xBA         O = Days To Make-Up             \xBA");
  EXPECT_EQ(call.ScreenRow(19).substr(33), "\xBA    SysOp allows 0 Extra Days per Day.   \xBA");
}

TEST(MonthlyRecord, LocalModeDrawsWithoutSending) {
  FakeCall call;
  call.st.screens.caller = CallerLine::None;
  call.st.session.TodayNumber = 12;
  call.st.session.CurrentPlayer.PlayRecord = Played({12});
  ShowMonthlyRecord(call.st);
  EXPECT_EQ(call.Sent(), "");
  EXPECT_EQ(ReadMarks(call, true).marks, std::string(11, 'O') + "X" + std::string(19, 'U'));
  EXPECT_EQ(call.ScreenRow(22).substr(4, 1), "\xC8");
}

}  // namespace
