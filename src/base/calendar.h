#pragma once
#include <string>
#include <string_view>

// Days of `month` (1-12) of `year` in the Gregorian calendar; 31 for a
// month number outside 1-12.
int DaysInMonthOf(int month, int year);

// The parts of a MM-DD-YYYY date text, each read as BASIC's VAL reads its
// characters (blanks skipped, digits up to the first other character);
// 0 where there is no number (a stored "No Play", a damaged record).
int MonthOfDate(std::string_view date);
int DayOfDate(std::string_view date);
int YearOfDate(std::string_view date);
// The date text MM-DD-YYYY.
std::string DateText(int month, int day, int year);
// The first day of the date's month, MM-01-YYYY.
std::string FirstOfMonth(std::string_view date);
