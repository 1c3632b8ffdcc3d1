#pragma once
#include "platform/line_selector.h"
#include "screen/console.h"
#include "screen/key_source.h"

// The sysop's keyboard and screen as the console sees them: they start
// empty (the console lives in memory only) and are pointed at the sysop's
// real terminal once the program knows where the caller is.
class SwitchableKeys : public KeySource {
 public:
  std::string ReadKey() override { return target_ ? target_->ReadKey() : ""; }
  int PollFd() const override { return target_ ? target_->PollFd() : -1; }
  bool Gone() const override { return target_ && target_->Gone(); }
  // Keys come from `target` from now on (nullptr: none).
  void SetTarget(KeySource* target) { target_ = target; }

 private:
  KeySource* target_ = nullptr;
};

class SwitchableRenderer : public ConsoleRenderer {
 public:
  void Present(const ScreenGrid& grid, int cursorRow, int cursorCol, bool cursorVisible) override {
    if (target_) target_->Present(grid, cursorRow, cursorCol, cursorVisible);
  }
  void Beep() override {
    if (target_) target_->Beep();
  }
  // Draws on `target` from now on (nullptr: nowhere).
  void SetTarget(ConsoleRenderer* target) { target_ = target; }

 private:
  ConsoleRenderer* target_ = nullptr;
};

// Whether the sysop's console belongs on the terminal at `terminalFd` (the
// door's standard input), which must be a terminal: in local mode, yes. For
// a caller, only when the sysop asked for it (`asked`), never when the
// caller is on the standard input and output, and never on the caller's own
// line: a terminal a BBS started the door on is the caller's, the BBS's or
// nobody's screen.
bool SysopConsoleOnTerminal(bool localMode, bool asked, const LineSelector& line, int terminalFd);
