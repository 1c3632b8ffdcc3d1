#pragma once
// A whole fake world around one call, in a fresh temporary directory that
// is the current directory while the harness lives.
#include <string>

#include "call/door_state.h"
#include "platform/fakes.h"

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
  CallSettings settings;  // what the call reads as st.settings
  Call st{Adapters{clock, console, line, idler, starter}, settings};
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
  // Every byte the caller has been sent, with what is drawn but not yet
  // written (the screens are flushed first).
  const std::string& Sent();
  // Forgets what the caller has been sent so far (flushing first).
  void ClearSent();
  // Row `row` of the local console as text, trailing blanks removed.
  std::string ScreenRow(int row) const;
  // Runs the whole door (RunDoor) and returns its exit code.
  int Run(const std::string& commandLine);
};

