#include "call/rollover.h"

#include "base/calendar.h"
#include "call/call_files.h"
#include "call/door_state.h"
#include "platform/clock.h"
#include "records/rollover.h"

void DayRollOver(DoorState& st) {
  const std::string today = st.io.clock.DateText();
  st.TodayNumber = DayOfDate(today);
  DayRollOver(CallFiles(st), today, st.Champion);
}

void BestRollOver(DoorState& st) {
  const std::string today = st.io.clock.DateText();
  st.TodayNumber = DayOfDate(today);
  BestRollOver(CallFiles(st), today, st.Champion);
}
