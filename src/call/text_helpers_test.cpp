#include "call/text_helpers.h"

#include <gtest/gtest.h>

#include "call/fake_call.h"

TEST(DaysInMonth, LeapYearsOfTheGregorianCalendar) {
  struct Case { int month, year, days; };
  for (Case c : {Case{2, 2000, 29}, {2, 2024, 29}, {2, 1900, 28}, {2, 2023, 28}, {2, 2100, 28},
                 {1, 2023, 31}, {4, 2023, 30}, {9, 2023, 30}, {12, 2023, 31}})
    EXPECT_EQ(DaysInMonthOf(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(DaysInMonth, ReadsTheClocksDate) {
  FakeCall call;
  call.clock.date = "02-10-2024";
  EXPECT_EQ(DaysInMonth(call.st), 29);
}

TEST(OrdinalText, SuffixesAndOutOfRange) {
  FakeCall call;
  struct Case { int day; const char* text; };
  for (Case c : {Case{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"},
                 {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"},
                 {32, ""}, {-1, ""}}) {
    int day = c.day;
    EXPECT_EQ(OrdinalText(call.st, day), c.text) << c.day;
  }
}

TEST(OrdinalText, ZeroMeansTodayAndIsWrittenBack) {
  FakeCall call;
  call.clock.date = "03-22-2025";
  int day = 0;
  EXPECT_EQ(OrdinalText(call.st, day), "22nd");
  EXPECT_EQ(day, 22);
}

TEST(GroupThousands, GroupsFromTheRight) {
  struct Case { const char* in; const char* out; };
  for (Case c : {Case{"1234567", "1,234,567"}, {"123456", "123,456"}, {"999", "999"}, {"0", "0"},
                 {" 1000", "1,000"}, {"12345", "12,345"}})
    EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
}
