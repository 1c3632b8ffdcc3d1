/*
 * Implements the test doubles declared with it. ScriptedIdler ties them together: each Idle call
 * advances the fake clock, and once the front event's wait is used up it releases that one event
 * into the line's incoming bytes, the key queue or the carrier flag. Tests queue events through
 * FakeCall, then Run hands the command line to RunDoor inside the constructor's temporary
 * directory.
 */
#include "testing/fakes.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "door/door_main.h"
#include "terminal/text_helpers.h"

void FakeClock::Advance(double seconds) {
  now += seconds;
  // Loops once per midnight crossed: now 80000 plus 20000 gives 100000, leaving 13600 on the next
  // date.
  while (now >= 86400.0) {
    now -= 86400.0;
    // The date is read as MM-DD-YYYY at fixed offsets.
    int month = std::stoi(date.substr(0, 2));
    int day = std::stoi(date.substr(3, 2));
    int year = std::stoi(date.substr(6, 4));
    if (++day > DaysInMonthOf(month, year)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
    char text[40];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
    date = text;
  }
}

void FakeSerialLine::SendText(std::string_view text) {
  // A closed line or empty text records nothing, not even an empty entry in sends.
  if (!isOpen || text.empty()) return;
  sent.append(text);
  sends.emplace_back(text);
}

std::uint8_t FakeSerialLine::ReadByte() {
  // Callers must check BytesWaiting first; the queue must not be empty here.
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
  // waited_ carries time spent toward the front event across calls: an event at 10 seconds with a
  // 4-second limit waits 4, 4, then 2 and is released.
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

FakeCall::FakeCall() {
  char pattern[] = "/tmp/tarvolin-test-XXXXXX";
  dir = mkdtemp(pattern);
  // Failing to enter the new directory aborts the process rather than running in another one.
  if (chdir(dir.c_str()) != 0) std::abort();
}

FakeCall::~FakeCall() {
  std::error_code ec;
  // Removal runs only after leaving the directory; if that chdir fails, the directory stays in
  // place.
  if (chdir("/") != 0) return;
  std::filesystem::remove_all(dir, ec);
}

void FakeCall::ConnectCaller() {
  line.isOpen = true;
  st.PortOpen = true;
  st.LocalMode = false;
}

void FakeCall::Remote(const std::string& bytes, double idle) {
  idler.script.push_back({ScriptEvent::Kind::Remote, bytes, idle});
}

void FakeCall::Local(const std::string& key, double idle) {
  idler.script.push_back({ScriptEvent::Kind::Local, key, idle});
}

void FakeCall::HangUp(double idle) {
  idler.script.push_back({ScriptEvent::Kind::HangUp, "", idle});
}

void FakeCall::WriteFile(const std::string& name, const std::string& content) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out << content;
}

std::string FakeCall::ReadFile(const std::string& name) const {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string FakeCall::ScreenRow(int row) const {
  std::string text = console.Grid().RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int FakeCall::Run(const std::string& commandLine) {
  st.CommandLine = commandLine;
  return RunDoor(st);
}
