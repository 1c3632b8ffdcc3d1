#pragma once
// Test doubles for the door's outside world: a clock that moves only when
// the door waits, a caller's line that records every byte and plays a
// script, the sysop's keyboard and a program starter that starts nothing.
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/idler.h"
#include "platform/program_starter.h"
#include "platform/serial_line.h"
#include "screen/console.h"
#include "screen/key_source.h"

// A clock set by the test; it advances only when told (or when the door
// idles through ScriptedIdler), rolling the date over at midnight.
class FakeClock : public Clock {
 public:
  double now = 12 * 3600.0;
  std::string date = "12-12-2026";
  ClockReading Now() const override { return {date, now}; }
  // Moves time forward, past midnight into the next date if need be.
  void Advance(double seconds);
  // Sets the time of day from hours, minutes and seconds.
  void Set(int h, int m, double s) { now = h * 3600.0 + m * 60.0 + s; }
};

// The caller's line: records what is sent and plays received bytes.
class FakeSerialLine : public SerialLine {
 public:
  std::string sent;                // every byte sent, in order
  std::vector<std::string> sends;  // the text of each SendText call
  std::deque<std::uint8_t> incoming;
  bool isOpen = false;
  bool carrierLost = false;
  bool closed = false;
  int carrierMode = -1;
  LineSettings settings;
  std::string openError;  // what OpenError() reports

  void Open(const LineSettings& s) override {
    settings = s;
    isOpen = true;
  }
  void SetCarrierMode(int mode) override { carrierMode = mode; }
  void SendText(std::string_view text) override;
  bool BytesWaiting() override { return !incoming.empty(); }
  std::uint8_t ReadByte() override;
  void DiscardInput() override { incoming.clear(); }
  bool CarrierLost() override { return isOpen && carrierLost; }
  void Close() override {
    isOpen = false;
    closed = true;
  }
  std::string OpenError() const override { return openError; }
  // Forgets what was sent so far.
  void ClearSent() {
    sent.clear();
    sends.clear();
  }
};

// The sysop's keyboard: keys queued by the test.
class FakeKeys : public KeySource {
 public:
  std::deque<std::string> keys;
  std::string ReadKey() override;
};

// One thing that happens while the door waits: after `idleSeconds` of
// waiting, the caller sends bytes, the sysop presses a key, or the caller
// hangs up.
struct ScriptEvent {
  enum class Kind { Remote, Local, HangUp };
  Kind kind = Kind::Remote;
  std::string bytes;
  double idleSeconds = 0;
};

// Waiting that moves the fake clock and releases the script's events, one
// per wait, so a whole call runs instantly and deterministically.
class ScriptedIdler : public Idler {
 public:
  ScriptedIdler(FakeClock& clock, FakeKeys& keys, FakeSerialLine& line) : clock_(clock), keys_(keys), line_(line) {}
  std::deque<ScriptEvent> script;
  int idleCalls = 0;
  void Idle(double maxSeconds) override;

 private:
  FakeClock& clock_;
  FakeKeys& keys_;
  FakeSerialLine& line_;
  double waited_ = 0;
};

// Records the program the door tried to start in its place.
class FakeStarter : public ProgramStarter {
 public:
  std::vector<std::string> started;
  int failWith = 2;  // the door "could not start" it: ENOENT
  int ReplaceWith(const std::string& path) override {
    started.push_back(path);
    return failWith;
  }
};

// Extended-key forms of the sysop's keyboard.
inline std::string ExtendedKey(char scan) { return std::string(1, '\0') + scan; }
inline const std::string kF1 = ExtendedKey(';');
inline const std::string kF2 = ExtendedKey('<');
inline const std::string kF7 = ExtendedKey('A');
inline const std::string kF10 = ExtendedKey('D');
