#include "platform/stdio_line.h"

#include <unistd.h>

#include "platform/line_signals.h"

StdioLine::~StdioLine() {
  if (IsOpen()) Close();
}

void StdioLine::Open(const LineSettings& settings) {
  FdLine::Open(settings);
  if (!isatty(InFd()) || tcgetattr(InFd(), &saved_) != 0) return;
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  RememberTerminalSettings(InFd(), saved_);
  madeRaw_ = tcsetattr(InFd(), TCSANOW, &raw) == 0;
  if (!madeRaw_) ForgetTerminalSettings(InFd());
}

void StdioLine::Close() {
  // The last output goes out before the terminal's own processing is back.
  FlushBeforeClose();
  if (madeRaw_) {
    tcsetattr(InFd(), TCSANOW, &saved_);
    ForgetTerminalSettings(InFd());
    madeRaw_ = false;
  }
  FdLine::Close();
}
