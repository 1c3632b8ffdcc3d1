#include "base/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Errors, SystemErrorsMapToTheDoorsNumbers) {
  struct Case {
    int systemError, number;
  };
  for (Case c : {Case{ENOENT, 53},
                 {EACCES, 70},
                 {EPERM, 70},
                 {EAGAIN, 70},
                 {ENAMETOOLONG, 64},
                 {EISDIR, 64},
                 {ENOTDIR, 76},
                 {ENOSPC, 61},
                 {EFBIG, 61},
                 {EDQUOT, 61},
                 {EIO, 1000 + EIO}})
    EXPECT_EQ(DoorErrorNumber(c.systemError), c.number) << c.systemError;
  try {
    ThrowSystemError(ENOENT, "TARVOLIN.DAT");
    ADD_FAILURE();
  } catch (const DoorError& e) {
    EXPECT_EQ(e.Number(), 53);
    EXPECT_STREQ(e.what(), "TARVOLIN.DAT: No such file or directory");
  }
}

}  // namespace
