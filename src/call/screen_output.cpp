#include "call/screen_output.h"

#include <string>

#include "call/door_state.h"
#include "screen/console.h"
#include "call/key_input.h"
#include "platform/serial_line.h"
#include "call/supervision.h"

namespace {

constexpr int kClearScreen = 16;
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

// The colours a monochrome screen can show: grey and white on black, or
// black on grey; numbers outside the ranges pass unchanged.
int MonoForeground(int fg) {
  if (fg >= 1 && fg <= 7) return 7;
  if (fg >= 9 && fg <= 15) return 15;
  return fg;
}
int MonoBackground(int bg) { return (bg >= 0 && bg <= 6) ? 0 : bg; }

std::string PositionSequence(int row, int col) {
  return std::string(1, kEsc) + "[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

bool IsAlert(const std::string& text) { return text == "\a"; }

}  // namespace

void ApplyColors(DoorState& st, int fg, int bg) {
  LocalConsole& console = st.io.console;
  if (st.GraphicsMode == 2) {
    fg = MonoForeground(fg);
    bg = MonoBackground(bg);
  }
  std::string fgSeq, bgSeq;
  if (fg >= 0) {
    if (fg <= 15) {
      console.SetForeground(fg);
      st.CurrentFg = fg;
      fgSeq = std::string(1, kEsc) + kForegroundSequence[fg];
    } else if (fg == kClearScreen) {
      fgSeq = std::string(1, kEsc) + "[2J";
    }
    // A normal-intensity colour (or the clear) resets the caller's
    // background to black; send ours again so both screens agree.
    if ((fg < 8 || fg > 15) && st.CurrentBg != 0 && bg < 0) bg = st.CurrentBg;
  }
  if (bg >= 0 && bg <= 7) {
    console.SetBackground(bg);
    st.CurrentBg = bg;
    bgSeq = std::string(1, kEsc) + kBackgroundSequence[bg];
  }
  std::string colourText = fgSeq + bgSeq;
  if (fg == kClearScreen) {
    colourText = bgSeq + fgSeq;
    console.ClearTextArea();
  }
  if (!st.LocalMode) {
    CheckCarrier(st);
    if (!colourText.empty()) st.io.serial.SendText(colourText);
  }
}

void PrintAt(DoorState& st, int row, int col, int fg, int bg, int lineMode) {
  ApplyColors(st, fg, bg);
  CheckCarrier(st);
  // The audible alert is the sysop's: with a caller online it goes nowhere.
  if (!st.LocalMode && IsAlert(st.PendingText)) st.PendingText.clear();
  std::string remote = row > 0 ? PositionSequence(row, col) : std::string();
  remote += st.PendingText;
  if (lineMode > 0) remote += "\r\n";
  if (lineMode != 3) {
    if (row > 0) st.io.console.MoveCursor(row, col, false);
    st.io.console.Print(st.PendingText, lineMode == 1);
  }
  if (!st.LocalMode && !remote.empty()) st.io.serial.SendText(remote);
  st.PendingText.clear();
}

void SetColor(DoorState& st, int fg, int bg) { PrintAt(st, -1, -1, fg, bg, 0); }

void ClearToEndOfLine(DoorState& st, int row, int col) {
  st.PendingText = std::string(81 - col, ' ');
  if (!st.LocalMode) {
    CheckCarrier(st);
    st.io.serial.SendText(PositionSequence(row, col) + kEsc + "[K");
  }
  st.io.console.MoveCursor(row, col, false);
  st.io.console.Print(st.PendingText, false);
  st.PendingText.clear();
}

void ScrollWindow(DoorState& st, int top, int left, int bottom, int right, int lines, int attr) {
  int count = lines >= 0 ? lines % 256 : -((-lines) % 256);
  st.io.console.ScrollRect(top, left, bottom, right, count, attr % 256);
}

void WipeLocalScreen(DoorState& st) {
  struct Panel {
    int top, bottom, left, right, direction;  // direction: 1 up, -1 down
  };
  static constexpr Panel kPanels[] = {
      {1, 12, 1, 16, -1},  {1, 12, 17, 32, 1},  {1, 12, 33, 48, -1},  {1, 12, 49, 64, 1},
      {1, 12, 65, 80, -1}, {13, 23, 1, 16, 1},  {13, 23, 17, 32, -1}, {13, 23, 33, 48, 1},
      {13, 23, 49, 64, -1}, {13, 23, 65, 80, 1},
  };
  for (int round = 0; round < 12; ++round) {
    for (const Panel& p : kPanels) ScrollWindow(st, p.top, p.left, p.bottom, p.right, p.direction, 7);
    Pause(st, 0.01, 0);
  }
}

void SendToCaller(DoorState& st, std::string_view text) {
  if (st.LocalMode) return;
  CheckCarrier(st);
  st.io.serial.SendText(text);
}
