#pragma once
#include <string>

// One reading of the local clock: the date and the time of day together, so
// that a line written at midnight never pairs one day's date with the next
// day's time.
struct ClockReading {
  std::string date;    // MM-DD-YYYY
  double seconds = 0;  // since midnight, with fractions
};

// The local time of day and date.
class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time of day, read at one moment.
  virtual ClockReading Now() const = 0;
  // Local time of day in seconds since midnight, with fractions.
  virtual double SecondsSinceMidnight() const { return Now().seconds; }
  // Today's local date as MM-DD-YYYY.
  std::string DateText() const { return Now().date; }
};

// The system's local time (follows the TZ and anything that moves the
// process's clock, such as faketime).
class SystemClock : public Clock {
 public:
  ClockReading Now() const override;
  double SecondsSinceMidnight() const override;
};
