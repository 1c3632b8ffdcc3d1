#pragma once
#include <string>

// The sysop's keyboard: keys without waiting.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key, or "" when none is waiting. An ordinary key is one
  // character; an extended key (function or cursor key) is two: NUL and the
  // PC scan code (F1 ";", F2 "<", F7 "A", F10 "D", up "H", down "P",
  // left "K", right "M", Home "G", End "O").
  virtual std::string ReadKey() = 0;
  // A descriptor that becomes readable when a key may be waiting, or -1.
  virtual int PollFd() const { return -1; }
  // True once the keyboard is gone for good (its terminal closed or hung
  // up): no key will ever come again.
  virtual bool Gone() const { return false; }
};

// A keyboard that never has a key (no terminal at the console).
class NoKeys : public KeySource {
 public:
  std::string ReadKey() override { return ""; }
};
