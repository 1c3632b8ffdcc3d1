#include "platform/fakes.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/calendar.h"

void FakeClock::Advance(double seconds) {
  now += seconds;
  while (now >= 86400.0) {
    now -= 86400.0;
    int month = MonthOfDate(date);
    int day = DayOfDate(date);
    int year = YearOfDate(date);
    if (++day > DaysInMonthOf(month, year)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
    date = ::DateText(month, day, year);
  }
}

void FakeSerialLine::SendText(std::string_view text) {
  if (!isOpen || text.empty()) return;
  sent.append(text);
  sends.emplace_back(text);
}

std::uint8_t FakeSerialLine::ReadByte() {
  std::uint8_t b = incoming.front();
  incoming.pop_front();
  return b;
}

std::string FakeKeys::ReadKey() {
  if (keys.empty()) return "";
  std::string k = keys.front();
  keys.pop_front();
  return k;
}

void ScriptedIdler::Idle(double maxSeconds) {
  ++idleCalls;
  if (script.empty()) {
    clock_.Advance(maxSeconds);
    return;
  }
  ScriptEvent& next = script.front();
  double remaining = next.idleSeconds - waited_;
  if (remaining > maxSeconds) {
    clock_.Advance(maxSeconds);
    waited_ += maxSeconds;
    return;
  }
  if (remaining > 0) clock_.Advance(remaining);
  waited_ = 0;
  ScriptEvent event = next;
  script.pop_front();
  switch (event.kind) {
    case ScriptEvent::Kind::Remote:
      for (unsigned char c : event.bytes) line_.incoming.push_back(c);
      break;
    case ScriptEvent::Kind::Local:
      keys_.keys.push_back(event.bytes);
      break;
    case ScriptEvent::Kind::HangUp:
      line_.carrierLost = true;
      break;
  }
}
