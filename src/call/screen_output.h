#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class LocalConsole;
class SerialLine;

// The sixteen colours of the PC text screen, and two requests in their place.
enum class Colour : std::int8_t {
  Keep = -1,  // the colour stays as it is
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  Grey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
  ClearScreen,  // as a foreground: both screens are cleared, the colour stays
};

// The caller's side of the call: no caller's line (a local call, or the line
// is not open yet), a caller on an open line, or a caller who has gone.
enum class CallerLine { None, Open, Gone };

// The two screens of a call, the sysop's console and the caller's terminal,
// with the colours in use. What is drawn for the caller is collected and
// written to the line in one piece at each Flush: before every wait, every
// look at the line and at the end of the call.
struct Screens {
  Screens(LocalConsole& localConsole, SerialLine& callerLine) : console(localConsole), line(callerLine) {}
  LocalConsole& console;
  SerialLine& line;
  Colour fg = Colour::Grey;
  Colour bg = Colour::Black;
  bool callerMono = false;  // the caller's terminal shows grey and white only
  CallerLine caller = CallerLine::None;
  std::string pending;  // bytes for the caller, not yet written
};

// Text at (row, col) on both screens in fg on bg. The audible alert "\a"
// sounds on the sysop's console of a local call only.
void Text(Screens& out, int row, int col, Colour fg, Colour bg, std::string_view text);
// Text where the cursor stands.
void Text(Screens& out, Colour fg, Colour bg, std::string_view text);
// Text where the cursor stands, then a line end on both screens.
void TextLine(Screens& out, Colour fg, Colour bg, std::string_view text);
// Sets the colours of both screens (the caller gets the colour, or the
// clear-screen, sequence).
void SetColours(Screens& out, Colour fg, Colour bg);
// Blanks row `row` from `col` to column 80 on both screens.
void ClearToEndOfLine(Screens& out, int row, int col);
// Bytes for the caller's terminal only, as they are; nothing without a caller.
void SendToCaller(Screens& out, std::string_view bytes);
// Writes what was drawn for the caller since the last Flush to the line, in
// one write.
void Flush(Screens& out);
// True when the caller's terminal is sent what the screens show.
bool CallerConnected(const Screens& out);
// Local console only: scrolls (lines > 0 up, < 0 down) or blanks (0) a
// rectangle, new rows in attribute attr.
void ScrollWindow(LocalConsole& console, int top, int left, int bottom, int right, int lines, int attr);
