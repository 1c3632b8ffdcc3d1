#include "screen/ansi_interpreter.h"

#include <algorithm>
#include <array>

#include "screen/console.h"

namespace {

constexpr unsigned char kEscape = 27;
constexpr std::size_t kMaxParams = 64;  // longer parameter strings are not a sequence we know

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to PC colour numbers.
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsParamByte(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
bool IsFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// Splits "1;31" into {1, 31}; an empty field is -1. False when the
// parameters hold anything but digits and semicolons (private modes such as
// ESC[=7h or ESC[?7h, which we do not act on).
bool ParseParams(const std::string& text, std::vector<int>& out) {
  out.clear();
  int value = -1;
  for (char c : text) {
    if (c == ';') {
      out.push_back(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
    } else {
      return false;
    }
  }
  out.push_back(value);
  return true;
}

}  // namespace

void AnsiInterpreter::Feed(LocalConsole& console, std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    switch (state_) {
      case State::Text:
        Text(console, b);
        break;
      case State::Escape:
        if (b == '[') {
          state_ = State::Csi;
          params_.clear();
        } else {
          // A lone ESC is dropped; what follows it is ordinary text.
          state_ = State::Text;
          Text(console, b);
        }
        break;
      case State::Csi:
        if (IsParamByte(b)) {
          if (params_.size() < kMaxParams)
            params_ += c;
          else
            params_ = "?";  // too long: finish reading it, then drop it
        } else if (IsFinalByte(b)) {
          state_ = State::Text;
          if (ParseParams(params_, args_)) Execute(console, c);
        } else {
          // A control byte breaks the sequence off and is acted on.
          state_ = State::Text;
          Text(console, b);
        }
        break;
    }
  }
}

void AnsiInterpreter::Text(LocalConsole& console, unsigned char byte) {
  switch (byte) {
    case kEscape:
      state_ = State::Escape;
      break;
    case 7:
      console.Beep();
      break;
    case 8:  // backspace: cursor left, nothing erased
      console.Print(std::string_view("\x1d", 1), false);
      break;
    case 9:  // tab: to the next of the stops in columns 9, 17, ..., 73, else 80
      console.MoveCursor(console.row_, std::min(((console.col_ - 1) / 8 + 1) * 8 + 1, ScreenGrid::kCols),
                         console.visible_);
      break;
    case 10:
      console.LineFeed();
      break;
    case 13:
      console.Print(std::string_view("\r", 1), false);
      break;
    default:
      console.PutChar(byte);
  }
}

int AnsiInterpreter::Param(std::size_t index, int fallback) const {
  if (index >= args_.size() || args_[index] <= 0) return fallback;
  return args_[index];
}

void AnsiInterpreter::Execute(LocalConsole& console, char final) {
  int row = console.row_, col = console.col_;
  bool visible = console.visible_;
  switch (final) {
    case 'H':
    case 'f':
      console.MoveCursor(Param(0, 1), Param(1, 1), visible);
      break;
    case 'A':
      console.MoveCursor(row - Param(0, 1), col, visible);
      break;
    case 'B':
      console.MoveCursor(row + Param(0, 1), col, visible);
      break;
    case 'C':
      console.MoveCursor(row, col + Param(0, 1), visible);
      break;
    case 'D':
      console.MoveCursor(row, col - Param(0, 1), visible);
      break;
    case 's':
      savedRow_ = row;
      savedCol_ = col;
      break;
    case 'u':
      console.MoveCursor(savedRow_, savedCol_, visible);
      break;
    case 'J':
      if (Param(0, 0) == 2) console.ClearTextArea();
      break;
    case 'K': {
      int mode = Param(0, 0);
      if (mode > 2) break;
      int left = mode == 0 ? col : 1;
      int right = mode == 1 ? col : ScreenGrid::kCols;
      console.grid_.Fill(row, left, row, right, console.Attr());
      break;
    }
    case 'm':
      SelectGraphics(console);
      break;
    default:
      break;  // not a sequence this driver knows
  }
}

void AnsiInterpreter::SelectGraphics(LocalConsole& console) {
  // Someone else set the console's colours since our last ESC[m: start
  // from theirs.
  if (console.fg_ != appliedFg_ || console.bg_ != appliedBg_) {
    fgBase_ = console.fg_ & 7;
    bold_ = console.fg_ >= 8;
    bgBase_ = console.bg_ & 7;
    reverse_ = false;
  }
  blink_ = console.blink_;
  for (int code : args_) {
    if (code <= 0) {
      fgBase_ = 7;
      bgBase_ = 0;
      bold_ = blink_ = reverse_ = false;
    } else if (code == 1) {
      bold_ = true;
    } else if (code == 5) {
      blink_ = true;
    } else if (code == 7) {
      reverse_ = true;
    } else if (code >= 30 && code <= 37) {
      fgBase_ = kAnsiToPc[code - 30];
    } else if (code >= 40 && code <= 47) {
      bgBase_ = kAnsiToPc[code - 40];
    }
  }
  int fg = reverse_ ? bgBase_ : fgBase_;
  int bg = reverse_ ? fgBase_ : bgBase_;
  console.fg_ = fg | (bold_ ? 8 : 0);
  console.bg_ = bg;
  console.blink_ = blink_;
  appliedFg_ = console.fg_;
  appliedBg_ = console.bg_;
}
