#pragma once
// Test doubles for the door's outside world: a clock that moves only when
// the door waits, a caller's line that records every byte and plays a
// script, the sysop's keyboard, and a harness that ties them to a DoorState.
#include <deque>
#include <string>
#include <vector>

#include "door/door_state.h"
#include "door/program_starter.h"
#include "terminal/clock.h"
#include "terminal/console.h"
#include "terminal/idler.h"
#include "terminal/key_source.h"
#include "terminal/serial_line.h"

// A clock set by the test; it advances only when told (or when the door
// idles through ScriptedIdler), rolling the date over at midnight.
class FakeClock : public Clock {
 public:
  double now = 12 * 3600.0;
  std::string date = "12-12-2026";
  double SecondsSinceMidnight() override { return now; }
  std::string DateText() override { return date; }
  // Moves time forward, past midnight into the next date if need be.
  void Advance(double seconds);
  // Sets the time of day from hours, minutes and seconds.
  void Set(int h, int m, double s) { now = h * 3600.0 + m * 60.0 + s; }
};

// The caller's line: records what is sent and plays received bytes.
class FakeSerialLine : public SerialLine {
 public:
  std::string sent;                 // every byte sent, in order
  std::vector<std::string> sends;   // the text of each SendText call
  std::deque<std::uint8_t> incoming;
  bool isOpen = false;
  bool carrierLost = false;
  bool closed = false;
  int carrierMode = -1;
  LineSettings settings;

  void Open(const LineSettings& s) override { settings = s; isOpen = true; }
  void SetCarrierMode(int mode) override { carrierMode = mode; }
  void SendText(std::string_view text) override;
  bool BytesWaiting() override { return !incoming.empty(); }
  std::uint8_t ReadByte() override;
  void DiscardInput() override { incoming.clear(); }
  bool CarrierLost() override { return isOpen && carrierLost; }
  void Close() override { isOpen = false; closed = true; }
  // Forgets what was sent so far.
  void ClearSent() { sent.clear(); sends.clear(); }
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
  ScriptedIdler(FakeClock& clock, FakeKeys& keys, FakeSerialLine& line)
      : clock_(clock), keys_(keys), line_(line) {}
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

// A whole fake world around one DoorState, in a fresh temporary directory
// that is the current directory while the harness lives.
class FakeCall {
 public:
  FakeCall();
  ~FakeCall();
  FakeCall(const FakeCall&) = delete;
  FakeCall& operator=(const FakeCall&) = delete;

  FakeClock clock;
  FakeKeys keys;
  LocalConsole console{keys};
  FakeSerialLine line;
  ScriptedIdler idler{clock, keys, line};
  FakeStarter starter;
  DoorState st{Adapters{clock, console, line, idler, starter}};
  std::string dir;

  // A connected caller: the line is open and the door sends to it.
  void ConnectCaller();
  // Queues bytes from the caller after `idle` seconds of waiting.
  void Remote(const std::string& bytes, double idle = 0);
  // Queues a sysop key (one character, or "\0" + scan code) after `idle`.
  void Local(const std::string& key, double idle = 0);
  // Queues a hang-up after `idle` seconds of waiting.
  void HangUp(double idle = 0);
  // Writes a file in the temporary directory.
  void WriteFile(const std::string& name, const std::string& content);
  // Reads a file of the temporary directory ("" when missing).
  std::string ReadFile(const std::string& name) const;
  // Row `row` of the local console as text, trailing blanks removed.
  std::string ScreenRow(int row) const;
  // Runs the whole door (RunDoor) and returns its exit code.
  int Run(const std::string& commandLine);
};

// Extended-key forms of the sysop's keyboard.
inline std::string ExtendedKey(char scan) { return std::string(1, '\0') + scan; }
inline const std::string kF1 = ExtendedKey(';');
inline const std::string kF2 = ExtendedKey('<');
inline const std::string kF7 = ExtendedKey('A');
inline const std::string kF10 = ExtendedKey('D');
