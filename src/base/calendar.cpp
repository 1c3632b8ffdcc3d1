#include "base/calendar.h"

#include <cstdio>

namespace {

// Value of the leading number of a text as BASIC's VAL reads it: blanks
// skipped, digits taken until the first other character; none gives 0.
int LeadingNumber(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The characters of a date text at `at`, `width` long (fewer at its end).
std::string_view Part(std::string_view date, std::size_t at, std::size_t width) {
  return at < date.size() ? date.substr(at, width) : std::string_view();
}

}  // namespace

int DaysInMonthOf(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int MonthOfDate(std::string_view date) { return LeadingNumber(Part(date, 0, 2)); }
int DayOfDate(std::string_view date) { return LeadingNumber(Part(date, 3, 2)); }
int YearOfDate(std::string_view date) { return LeadingNumber(Part(date, 6, 4)); }

std::string DateText(int month, int day, int year) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
  return text;
}

std::string FirstOfMonth(std::string_view date) { return DateText(MonthOfDate(date), 1, YearOfDate(date)); }
