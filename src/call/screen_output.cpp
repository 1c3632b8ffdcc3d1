#include "call/screen_output.h"

#include <string>

#include "platform/serial_line.h"
#include "screen/console.h"

namespace {

const char kEsc = '\x1b';

// What the caller's terminal is sent for each foreground colour 0-15.
constexpr const char* kForegroundSequence[16] = {
    "[0;30m", "[0;34m", "[0;32m", "[0;36m", "[0;31m", "[0;35m", "[0;33m", "[0;37m",
    "[1;30m", "[1;34m", "[1;32m", "[1;36m", "[1;31m", "[1;35m", "[1;33m", "[1;37m",
};
// ... and for each background colour 0-7.
constexpr const char* kBackgroundSequence[8] = {
    "[40m", "[44m", "[42m", "[46m", "[41m", "[45m", "[43m", "[47m",
};

int Number(Colour colour) { return static_cast<int>(colour); }
bool IsTextColour(Colour colour) { return colour >= Colour::Black && colour <= Colour::White; }
bool IsBackground(Colour colour) { return colour >= Colour::Black && colour <= Colour::Grey; }

// The colours a monochrome screen can show: grey and white on black, or
// black on grey; the others pass unchanged.
Colour MonoForeground(Colour fg) {
  if (fg >= Colour::Blue && fg <= Colour::Grey) return Colour::Grey;
  if (fg >= Colour::LightBlue && fg <= Colour::White) return Colour::White;
  return fg;
}
Colour MonoBackground(Colour bg) { return IsBackground(bg) && bg != Colour::Grey ? Colour::Black : bg; }

std::string PositionSequence(int row, int col) {
  return std::string(1, kEsc) + "[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

bool IsAlert(std::string_view text) { return text == "\a"; }

// Text at the cursor, or at (row, col) when row > 0, with a line end on
// both screens when `lineEnd`.
void Write(Screens& out, int row, int col, Colour fg, Colour bg, std::string_view text, bool lineEnd) {
  SetColours(out, fg, bg);
  // The audible alert is the sysop's: with a caller online it goes nowhere.
  if (out.caller != CallerLine::None && IsAlert(text)) text = {};
  std::string remote = row > 0 ? PositionSequence(row, col) : std::string();
  remote += text;
  if (lineEnd) remote += "\r\n";
  if (row > 0) out.console.MoveCursor(row, col, false);
  out.console.Print(text, lineEnd);
  SendToCaller(out, remote);
}

}  // namespace

void SetColours(Screens& out, Colour fg, Colour bg) {
  LocalConsole& console = out.console;
  if (out.callerMono) {
    fg = MonoForeground(fg);
    bg = MonoBackground(bg);
  }
  std::string fgSeq, bgSeq;
  if (IsTextColour(fg)) {
    console.SetForeground(Number(fg));
    out.fg = fg;
    fgSeq = std::string(1, kEsc) + kForegroundSequence[Number(fg)];
  } else if (fg == Colour::ClearScreen) {
    fgSeq = std::string(1, kEsc) + "[2J";
  }
  // A normal-intensity colour (or the clear) resets the caller's background
  // to black; send ours again so both screens agree.
  bool resetsBackground = fg != Colour::Keep && (fg < Colour::DarkGrey || fg > Colour::White);
  if (resetsBackground && out.bg != Colour::Black && bg == Colour::Keep) bg = out.bg;
  if (IsBackground(bg)) {
    console.SetBackground(Number(bg));
    out.bg = bg;
    bgSeq = std::string(1, kEsc) + kBackgroundSequence[Number(bg)];
  }
  std::string colourText = fgSeq + bgSeq;
  if (fg == Colour::ClearScreen) {
    colourText = bgSeq + fgSeq;
    console.ClearTextArea();
  }
  SendToCaller(out, colourText);
}

void Text(Screens& out, int row, int col, Colour fg, Colour bg, std::string_view text) {
  Write(out, row, col, fg, bg, text, false);
}

void Text(Screens& out, Colour fg, Colour bg, std::string_view text) { Write(out, 0, 0, fg, bg, text, false); }

void TextLine(Screens& out, Colour fg, Colour bg, std::string_view text) { Write(out, 0, 0, fg, bg, text, true); }

void ClearToEndOfLine(Screens& out, int row, int col) {
  SendToCaller(out, PositionSequence(row, col) + kEsc + "[K");
  out.console.MoveCursor(row, col, false);
  out.console.Print(std::string(81 - col, ' '), false);
}

void SendToCaller(Screens& out, std::string_view bytes) {
  if (CallerConnected(out)) out.pending += bytes;
}

void Flush(Screens& out) {
  if (out.pending.empty()) return;
  if (CallerConnected(out)) out.line.SendText(out.pending);
  out.pending.clear();
}

bool CallerConnected(const Screens& out) { return out.caller == CallerLine::Open; }

void ScrollWindow(LocalConsole& console, int top, int left, int bottom, int right, int lines, int attr) {
  int count = lines >= 0 ? lines % 256 : -((-lines) % 256);
  console.ScrollRect(top, left, bottom, right, count, attr % 256);
}
