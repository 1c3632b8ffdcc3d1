#pragma once
#include <stdexcept>
#include <string>

// A run-time failure with the door's error number (53 file not found,
// 57 line I/O error, 64 bad file name, 70 access refused, 76 path not found,
// 255 bad command line or drop file; others as the system gave them).
class DoorError : public std::runtime_error {
 public:
  DoorError(int number, const std::string& what) : std::runtime_error(what), number_(number) {}
  int Number() const { return number_; }

 private:
  int number_;
};

// Maps a system error number (errno) to the door's error number.
int DoorErrorNumber(int systemError);
// Throws the DoorError for a failed system call on `what`.
[[noreturn]] void ThrowSystemError(int systemError, const std::string& what);
