#include "call/rollover.h"

#include "base/calendar.h"
#include "call/call_files.h"
#include "call/door_state.h"
#include "platform/clock.h"
#include "records/rollover.h"

void DayRollOver(Call& st) {
  const std::string today = st.io.clock.DateText();
  st.session.TodayNumber = DayOfDate(today);
  DayRollOver(CallFiles(st), today, st.session.Champion);
}

void BestRollOver(Call& st) {
  const std::string today = st.io.clock.DateText();
  st.session.TodayNumber = DayOfDate(today);
  BestRollOver(CallFiles(st), today, st.session.Champion);
}
