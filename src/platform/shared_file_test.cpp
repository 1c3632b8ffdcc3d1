#include "platform/shared_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "base/errors.h"
#include "platform/test_directory.h"

namespace {

using Mode = SharedFile::Mode;

int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DoorError& e) {
    return e.Number();
  }
  return 0;
}

// ErrorOf in a child process that has given up root's rights, which would
// let it write a read-only file (tests run as root in CI).
int ErrorOfUnprivileged(const std::function<void()>& action) {
  pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(255);
    _exit(ErrorOf(action));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two opens of one file by different nodes (two open file descriptions
// conflict like two processes): which kinds may be held together.
TEST(SharedFile, AccessKindsConflictAsNodesExpect) {
  struct Case {
    Access first, second;
    bool refused;
  };
  const Case cases[] = {
      {Access::Shared, Access::Shared, false},     {Access::Shared, Access::Exclusive, true},
      {Access::Exclusive, Access::Shared, true},   {Access::Exclusive, Access::Exclusive, true},
      {Access::DenyWrite, Access::DenyWrite, true}, {Access::DenyWrite, Access::Shared, true},
      {Access::Plain, Access::Exclusive, false},   {Access::Exclusive, Access::Plain, false},
  };
  TestDirectory call;
  call.WriteFile("F", "data");
  for (const Case& c : cases) {
    SharedFile held("F", Mode::ReadWrite, c.first);
    int error = ErrorOf([&] { SharedFile("F", Mode::ReadWrite, c.second); });
    EXPECT_EQ(error, c.refused ? 70 : 0) << int(c.first) << " then " << int(c.second);
  }
  // Closing gives the file free again.
  auto held = std::make_unique<SharedFile>("F", Mode::ReadWrite, Access::Exclusive);
  held->Close();
  EXPECT_EQ(ErrorOf([&] { SharedFile("F", Mode::ReadWrite, Access::Exclusive); }), 0);
}

TEST(SharedFile, RefusedTruncateLeavesTheFileAlone) {
  TestDirectory call;
  call.WriteFile("B", "old bulletin");
  SharedFile held("B", Mode::Read, Access::Shared);
  EXPECT_EQ(ErrorOf([&] { SharedFile("B", Mode::Truncate, Access::Exclusive); }), 70);
  EXPECT_EQ(call.ReadFile("B"), "old bulletin");
  held.Close();
  SharedFile("B", Mode::Truncate, Access::Exclusive).Append("new");
  EXPECT_EQ(call.ReadFile("B"), "new");
}

TEST(SharedFile, ReadsWritesAndAppends) {
  TestDirectory call;
  SharedFile file("D", Mode::ReadWriteCreate, Access::Shared);
  file.WriteAt(4, {'x', 'y'});
  EXPECT_EQ(file.Size(), 6);
  EXPECT_EQ(file.ReadAll(), (std::vector<std::uint8_t>{0, 0, 0, 0, 'x', 'y'}));
  EXPECT_EQ(file.ReadAt(5, 10), (std::vector<std::uint8_t>{'y'}));
  file.Close();
  SharedFile log("L", Mode::Append, Access::DenyWrite);
  log.Append("one\r\n");
  log.Append("two\r\n");
  log.Close();
  SharedFile("L", Mode::Append, Access::Plain).Append("three\r\n");
  EXPECT_EQ(call.ReadFile("L"), "one\r\ntwo\r\nthree\r\n");
}

TEST(SharedFile, SystemErrorsBecomeDoorErrors) {
  TestDirectory call;
  call.WriteFile("plain", "x");
  EXPECT_EQ(ErrorOf([] { SharedFile("missing", Mode::Read, Access::Shared); }), 53);
  EXPECT_EQ(ErrorOf([] { SharedFile("nodir/file", Mode::ReadWriteCreate, Access::Plain); }), 53);
  EXPECT_EQ(ErrorOf([] { SharedFile("plain/file", Mode::ReadWriteCreate, Access::Plain); }), 76);
  chmod("plain", 0444);
  EXPECT_EQ(ErrorOfUnprivileged([] { SharedFile("plain", Mode::ReadWrite, Access::Plain); }), 70);
}

TEST(SharedFile, ExistsAndDelete) {
  TestDirectory call;
  call.WriteFile("X", "1");
  EXPECT_TRUE(FileExists("X"));
  DeleteFile("X");
  EXPECT_FALSE(FileExists("X"));
  EXPECT_NO_THROW(DeleteFile("X"));
}

}  // namespace
