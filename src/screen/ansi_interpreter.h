#pragma once
#include <string>
#include <string_view>
#include <vector>

class LocalConsole;

// Interprets a byte stream as a PC console ANSI driver does and drives a
// LocalConsole with it: cursor position (H, f), relative moves (A, B, C, D),
// save/restore (s, u), erase (2J, K) and colours (m with 0, 1, 5, 7, 3x, 4x).
// Unknown sequences are dropped; other bytes are printed.
// The colours are the console's own (so the door's colour changes and the
// stream's meet as they do on the caller's terminal); blink sets attribute
// bit 7. ESC[2J blanks the console's text area, not the sysop's status
// lines. CR, LF, BS, TAB and BEL act as on a console; every other byte,
// control codes included, is shown as its glyph.
class AnsiInterpreter {
 public:
  // Feeds bytes; a sequence may be split across calls.
  void Feed(LocalConsole& console, std::string_view bytes);

 private:
  void Execute(LocalConsole& console, char final);
  void Text(LocalConsole& console, unsigned char byte);
  void SelectGraphics(LocalConsole& console);
  // Parameter `index` of the sequence, or `fallback` when missing or 0.
  int Param(std::size_t index, int fallback) const;
  enum class State { Text, Escape, Csi } state_ = State::Text;
  std::string params_;
  std::vector<int> args_;  // the parsed parameters, -1 where one was left out
  bool bold_ = false, blink_ = false;
  int savedRow_ = 1, savedCol_ = 1;
  bool reverse_ = false;
  int fgBase_ = 7, bgBase_ = 0;          // ANSI colours in PC numbers, 0-7
  int appliedFg_ = -1, appliedBg_ = -1;  // what the last ESC[m gave the console
};
