#include "screen/console.h"

#include <algorithm>

#include "screen/key_source.h"

namespace {
constexpr char kBell = 7;
constexpr char kReturn = 13;
constexpr char kCursorLeft = 29;
}  // namespace

LocalConsole::LocalConsole(KeySource& keys, ConsoleRenderer* renderer) : keys_(keys), renderer_(renderer) {}

// Colour numbers are kept in the PC attribute's ranges whatever arrives.
void LocalConsole::SetForeground(int fg) { fg_ = fg & 15; }
void LocalConsole::SetBackground(int bg) { bg_ = bg & 7; }

void LocalConsole::MoveCursor(int row, int col, bool visible) {
  row_ = std::clamp(row, 1, ScreenGrid::kRows);
  col_ = std::clamp(col, 1, ScreenGrid::kCols);
  visible_ = visible;
  wrapPending_ = false;
}

void LocalConsole::Print(std::string_view text, bool endLine) {
  for (char c : text) {
    switch (c) {
      case kBell:
        Beep();
        break;
      case kReturn:
        col_ = 1;
        wrapPending_ = false;
        break;
      case kCursorLeft:
        if (!wrapPending_ && col_ > 1) --col_;
        wrapPending_ = false;
        break;
      default:
        PutChar(static_cast<std::uint8_t>(c));
    }
  }
  if (endLine) NewLine();
}

void LocalConsole::SetTextArea(int top, int bottom) {
  top = std::clamp(top, 1, ScreenGrid::kRows);
  bottom = std::clamp(bottom, 1, ScreenGrid::kRows);
  if (top > bottom) return;
  areaTop_ = top;
  areaBottom_ = bottom;
}

void LocalConsole::ClearTextArea() {
  grid_.Fill(areaTop_, 1, areaBottom_, ScreenGrid::kCols, Attr());
  row_ = areaTop_;
  col_ = 1;
  wrapPending_ = false;
}

void LocalConsole::ScrollRect(int top, int left, int bottom, int right, int lines, int attr) {
  // The BIOS takes the count and the attribute as single bytes.
  int count = (lines < 0 ? -lines : lines) & 0xFF;
  grid_.Scroll(top, left, bottom, right, lines < 0 ? -count : count, static_cast<std::uint8_t>(attr & 0xFF));
}

void LocalConsole::WriteRaw(std::string_view bytes) { ansi_.Feed(*this, bytes); }

void LocalConsole::Beep() {
  ++beeps_;
  if (renderer_) renderer_->Beep();
}

std::string LocalConsole::ReadLocalKey() { return keys_.ReadKey(); }

int LocalConsole::KeyPollFd() const { return keys_.PollFd(); }

bool LocalConsole::KeysGone() const { return keys_.Gone(); }

void LocalConsole::Present() {
  if (renderer_) renderer_->Present(grid_, row_, col_, visible_);
}

void LocalConsole::PutChar(std::uint8_t ch) {
  if (wrapPending_) NewLine();
  grid_.At(row_, col_) = Cell{ch, Attr()};
  if (col_ < ScreenGrid::kCols)
    ++col_;
  else
    wrapPending_ = true;
}

void LocalConsole::NewLine() {
  col_ = 1;
  wrapPending_ = false;
  LineFeed();
}

void LocalConsole::LineFeed() {
  wrapPending_ = false;
  if (row_ < areaBottom_) {
    ++row_;
    return;
  }
  grid_.Scroll(areaTop_, 1, areaBottom_, ScreenGrid::kCols, 1, Attr());
  row_ = areaBottom_;
}
