#pragma once
#include <termios.h>

#include "platform/fd_line.h"

// A caller on the door's standard input and output, the way Linux BBS
// packages and telnet/ssh front ends run native doors (usually on a pty).
// When the input is a terminal it is set raw for the call (no echo, no line
// editing, no signal characters, 8-bit clean) and restored at Close(), or
// by the signal handlers should the program die first.
class StdioLine : public FdLine {
 public:
  // Reads `inFd` and writes `outFd` (normally 0 and 1).
  StdioLine(int inFd = 0, int outFd = 1) : FdLine(inFd, outFd) {}
  ~StdioLine() override;

  void Open(const LineSettings& settings) override;
  void Close() override;

 private:
  bool madeRaw_ = false;
  termios saved_{};
};
