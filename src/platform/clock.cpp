#include "platform/clock.h"

#include <ctime>

#include "base/calendar.h"

namespace {
struct LocalNow {
  std::tm tm{};
  double fraction = 0;
};

LocalNow ReadLocalNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  LocalNow now;
  time_t secs = ts.tv_sec;
  localtime_r(&secs, &now.tm);
  now.fraction = ts.tv_nsec / 1e9;
  return now;
}
}  // namespace

double SystemClock::SecondsSinceMidnight() {
  LocalNow now = ReadLocalNow();
  return now.tm.tm_hour * 3600.0 + now.tm.tm_min * 60.0 + now.tm.tm_sec + now.fraction;
}

std::string SystemClock::DateText() {
  LocalNow now = ReadLocalNow();
  return ::DateText(now.tm.tm_mon + 1, now.tm.tm_mday, now.tm.tm_year + 1900);
}
