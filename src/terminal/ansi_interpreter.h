#pragma once
#include <string>
#include <string_view>

class LocalConsole;

// Interprets a byte stream as a PC console ANSI driver does and drives a
// LocalConsole with it: cursor position (H, f), relative moves (A, B, C, D),
// save/restore (s, u), erase (2J, K) and colours (m with 0, 1, 5, 7, 3x, 4x).
// Unknown sequences are dropped; other bytes are printed.
class AnsiInterpreter {
 public:
  // Feeds bytes; a sequence may be split across calls.
  void Feed(LocalConsole& console, std::string_view bytes);

 private:
  void Execute(LocalConsole& console, char final);
  enum class State { Text, Escape, Csi } state_ = State::Text;
  std::string params_;
  bool bold_ = false, blink_ = false;
  int savedRow_ = 1, savedCol_ = 1;
};
