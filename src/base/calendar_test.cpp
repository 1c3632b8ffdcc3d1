#include "base/calendar.h"

#include <gtest/gtest.h>

namespace {

TEST(Calendar, LeapYearsOfTheGregorianCalendar) {
  struct Case {
    int month, year, days;
  };
  for (Case c : {Case{2, 2000, 29},
                 {2, 2024, 29},
                 {2, 1900, 28},
                 {2, 2023, 28},
                 {2, 2100, 28},
                 {1, 2023, 31},
                 {4, 2023, 30},
                 {9, 2023, 30},
                 {12, 2023, 31},
                 {13, 2023, 31}})
    EXPECT_EQ(DaysInMonthOf(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(Calendar, DateNumbersReadLikeBasicVal) {
  struct Case {
    const char* date;
    int month, day, year;
  };
  for (Case c : {Case{"12-31-1994", 12, 31, 1994},
                 {"01-05-2026", 1, 5, 2026},
                 {"No Play", 0, 0, 0},
                 {"", 0, 0, 0},
                 {"xx", 0, 0, 0},
                 {" 3- 7-2026", 3, 7, 2026},
                 {"12-1", 12, 1, 0}}) {
    EXPECT_EQ(MonthOfDate(c.date), c.month) << c.date;
    EXPECT_EQ(DayOfDate(c.date), c.day) << c.date;
    EXPECT_EQ(YearOfDate(c.date), c.year) << c.date;
  }
}

TEST(Calendar, DateTexts) {
  EXPECT_EQ(DateText(3, 7, 2026), "03-07-2026");
  EXPECT_EQ(DateText(12, 31, 999), "12-31-0999");
  EXPECT_EQ(FirstOfMonth("12-12-2026"), "12-01-2026");
  EXPECT_EQ(FirstOfMonth("02-29-2024"), "02-01-2024");
}

}  // namespace
