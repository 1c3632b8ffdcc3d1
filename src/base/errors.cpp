#include "base/errors.h"

#include <cerrno>
#include <cstring>

namespace {
struct ErrnoMapping {
  int systemError;
  int doorError;
};

// The door's error numbers for the system's errors; anything else keeps a
// number of its own above 1000 so that it can never be taken for one of these.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, 53}, {EACCES, 70},  {EPERM, 70}, {EAGAIN, 70}, {EBUSY, 70}, {ENAMETOOLONG, 64}, {EINVAL, 64},
    {EISDIR, 64}, {ENOTDIR, 76}, {ELOOP, 76}, {ENOSPC, 61}, {EFBIG, 61}, {EDQUOT, 61},  // disk full, or the file-size
                                                                                        // limit reached
};
}  // namespace

int DoorErrorNumber(int systemError) {
  for (const auto& m : kErrnoTable)
    if (m.systemError == systemError) return m.doorError;
  return 1000 + systemError;
}

void ThrowSystemError(int systemError, const std::string& what) {
  throw DoorError(DoorErrorNumber(systemError), what + ": " + std::strerror(systemError));
}
