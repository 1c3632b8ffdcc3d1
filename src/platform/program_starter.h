#pragma once
#include <string>

// Starts another program in the door's place.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Replaces the running program with `path` (no arguments). Returns only
  // when it could not be started, with the system's error number.
  virtual int ReplaceWith(const std::string& path) = 0;
};
