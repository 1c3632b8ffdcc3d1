#include "call/text_helpers.h"

#include "base/calendar.h"
#include "call/door_state.h"
#include "platform/clock.h"

int DaysInMonth(Call& st) {
  std::string date = st.io.clock.DateText();
  return DaysInMonthOf(std::stoi(date.substr(0, 2)), std::stoi(date.substr(6, 4)));
}

int TodayDay(Call& st) { return std::stoi(st.io.clock.DateText().substr(3, 2)); }

std::string OrdinalText(Call& st, int& day) {
  if (day == 0) day = TodayDay(st);
  if (day < 1 || day > 31) return "";
  const char* suffix = "th";
  if (day == 1 || day == 21 || day == 31) suffix = "st";
  else if (day == 2 || day == 22) suffix = "nd";
  else if (day == 3 || day == 23) suffix = "rd";
  return std::to_string(day) + suffix;
}

std::string GroupThousands(const std::string& digits) {
  std::string s = digits.substr(std::min(digits.find_first_not_of(' '), digits.size()));
  std::size_t n = s.size();
  if (n <= 3) return s;
  std::size_t r = n % 3;
  std::string result = s.substr(0, r);
  for (std::size_t pos = r; pos < n; pos += 3) result += "," + s.substr(pos, 3);
  if (!result.empty() && result.front() == ',') result.erase(0, 1);
  return result;
}
