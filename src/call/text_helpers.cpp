#include "call/text_helpers.h"

#include "base/calendar.h"
#include "call/door_state.h"
#include "platform/clock.h"

int DaysInMonth(DoorState& st) {
  std::string date = st.io.clock.DateText();
  return DaysInMonthOf(MonthOfDate(date), YearOfDate(date));
}

int TodayDay(DoorState& st) { return DayOfDate(st.io.clock.DateText()); }

std::string OrdinalText(DoorState& st, int& day) {
  if (day == 0) day = TodayDay(st);
  return OrdinalText(day);
}
