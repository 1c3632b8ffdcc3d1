#pragma once
#include <string>

#include "base/calendar.h"
#include "base/text.h"

struct DoorState;

// Days of the current month (28-31).
int DaysInMonth(DoorState& st);
// The day number with its English suffix ("1st"); a day of 0 is first
// replaced by today's day (also in the caller's variable); a day outside
// 1-31 gives "".
std::string OrdinalText(DoorState& st, int& day);
// The day number (1-31) of today's date.
int TodayDay(DoorState& st);
