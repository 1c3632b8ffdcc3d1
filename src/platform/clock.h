#pragma once
#include <string>

// The local time of day and date.
class Clock {
 public:
  virtual ~Clock() = default;
  // Local time of day in seconds since midnight, with fractions.
  virtual double SecondsSinceMidnight() = 0;
  // Today's local date as MM-DD-YYYY.
  virtual std::string DateText() = 0;
};

// The system's local time (follows the TZ and anything that moves the
// process's clock, such as faketime).
class SystemClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
  std::string DateText() override;
};
