#pragma once
// A whole fake world around one DoorState: its files on an in-memory disk
// (or on the disk given, such as real files shared by several nodes).
#include <string>

#include "call/door_state.h"
#include "platform/fake_disk.h"
#include "platform/fakes.h"

class FakeCall {
 public:
  // The call's files on the in-memory `disk`.
  FakeCall() : files(disk) {}
  // The call's files on `files`.
  explicit FakeCall(Disk& filesOn) : files(filesOn) {}
  FakeCall(const FakeCall&) = delete;
  FakeCall& operator=(const FakeCall&) = delete;

  FakeDisk disk;
  Disk& files;  // the disk the call uses: `disk` unless another was given
  FakeClock clock;
  FakeKeys keys;
  LocalConsole console{keys};
  FakeSerialLine line;
  ScriptedIdler idler{clock, keys, line};
  FakeStarter starter;
  DoorState st{Adapters{clock, console, line, idler, starter, files}};

  // A connected caller: the line is open and the door sends to it.
  void ConnectCaller();
  // Queues bytes from the caller after `idle` seconds of waiting.
  void Remote(const std::string& bytes, double idle = 0);
  // Queues a sysop key (one character, or "\0" + scan code) after `idle`.
  void Local(const std::string& key, double idle = 0);
  // Queues a hang-up after `idle` seconds of waiting.
  void HangUp(double idle = 0);
  // Makes a file of the call's disk hold `content`.
  void WriteFile(const std::string& name, const std::string& content);
  // Reads a file of the call's disk ("" when missing).
  std::string ReadFile(const std::string& name) const;
  // True when the call's disk has a file (or directory) of that name.
  bool Exists(const std::string& name) const { return files.Exists(name); }
  // Row `row` of the local console as text, trailing blanks removed.
  std::string ScreenRow(int row) const;
  // Runs the whole door (RunDoor) and returns its exit code.
  int Run(const std::string& commandLine);
};
