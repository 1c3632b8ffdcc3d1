#pragma once
#include <chrono>

#include "platform/idler.h"

class SerialLine;
class LocalConsole;

// Waits in poll() on the caller's line and the sysop's keyboard, so the
// door uses no processor while nobody types. While output for the caller is
// pending it also waits for the line to take more, and hands it over.
class PollIdler : public Idler {
 public:
  PollIdler(SerialLine& line, LocalConsole& console) : line_(line), console_(console) {}
  void Idle(double maxSeconds) override;

 private:
  SerialLine& line_;
  LocalConsole& console_;
  std::chrono::steady_clock::time_point lastWake_{};
  bool lastWakeWasInput_ = false;
  int deadKeyFd_ = -1;  // the keyboard's descriptor once it hung up
};
