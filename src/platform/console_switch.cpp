#include "platform/console_switch.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
bool SameFile(int a, int b) {
  struct stat sa {
  }, sb{};
  if (a < 0 || b < 0 || fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}  // namespace

bool SysopConsoleOnTerminal(bool localMode, bool asked, const LineSelector& line, int terminalFd) {
  if (!isatty(terminalFd)) return false;
  if (localMode) return true;
  if (!asked || line.Kind() == LineKind::Stdio) return false;
  return !SameFile(terminalFd, line.CallerFd());
}
