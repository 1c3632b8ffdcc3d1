// Placeholder until this module is built.
#include "terminal/console.h"
#include "terminal/key_source.h"
// Keeps a reference to the key source, so that source must outlive the console; the renderer
// pointer is stored as given.
LocalConsole::LocalConsole(KeySource& keys, ConsoleRenderer* renderer) : keys_(keys), renderer_(renderer) {}
void LocalConsole::SetForeground(int fg) { fg_ = fg; }
void LocalConsole::SetBackground(int bg) { bg_ = bg; }
// Only stores row, column and visibility in the console's fields; nothing is drawn or checked
// against screen bounds.
void LocalConsole::MoveCursor(int row, int col, bool visible) { row_ = row; col_ = col; visible_ = visible; }
void LocalConsole::Print(std::string_view, bool) {}
void LocalConsole::SetTextArea(int top, int bottom) { areaTop_ = top; areaBottom_ = bottom; }
void LocalConsole::ClearTextArea() {}
void LocalConsole::ScrollRect(int, int, int, int, int, int) {}
void LocalConsole::WriteRaw(std::string_view) {}
// Counts beeps rather than sounding one.
void LocalConsole::Beep() { ++beeps_; }
// Both key methods forward to the KeySource given at construction.
std::string LocalConsole::ReadLocalKey() { return keys_.ReadKey(); }
int LocalConsole::KeyPollFd() const { return keys_.PollFd(); }
void LocalConsole::Present() {}
void LocalConsole::PutChar(std::uint8_t) {}
void LocalConsole::NewLine() {}
