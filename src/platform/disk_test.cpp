#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "base/errors.h"
#include "platform/fake_disk.h"
#include "platform/shared_file.h"
#include "platform/test_directory.h"

namespace {

int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DoorError& e) {
    return e.Number();
  }
  return 0;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The rules every disk keeps, checked on the real file system (true) and
// on the in-memory disk of the tests (false) alike.
class DiskRules : public ::testing::TestWithParam<bool> {
 protected:
  Disk& disk() { return GetParam() ? static_cast<Disk&>(real_) : fake_; }
  void Write(const std::string& name, const std::string& bytes) {
    if (GetParam())
      dir_.WriteFile(name, bytes);
    else
      fake_.WriteFile(name, bytes);
  }
  std::string Read(const std::string& name) {
    return GetParam() ? dir_.ReadFile(name) : fake_.ReadFile(name).value_or("");
  }
  void MakeDirectory(const std::string& name) {
    if (GetParam())
      mkdir(dir_.Path(name).c_str(), 0777);
    else
      fake_.MakeDirectory(name);
  }

  TestDirectory dir_;
  PosixDisk real_{dir_.dir};
  FakeDisk fake_;
};

INSTANTIATE_TEST_SUITE_P(RealAndFake, DiskRules, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Posix" : "Fake"; });

// Two opens of one file by different nodes (two open files conflict like
// two processes): which kinds may be held together.
TEST_P(DiskRules, AccessKindsConflictAsNodesExpect) {
  struct Case {
    Access first, second;
    bool refused;
  };
  const Case cases[] = {
      {Access::Shared, Access::Shared, false},      {Access::Shared, Access::Exclusive, true},
      {Access::Exclusive, Access::Shared, true},    {Access::Exclusive, Access::Exclusive, true},
      {Access::DenyWrite, Access::DenyWrite, true}, {Access::DenyWrite, Access::Shared, true},
      {Access::Plain, Access::Exclusive, false},    {Access::Exclusive, Access::Plain, false},
  };
  Write("F", "data");
  for (const Case& c : cases) {
    auto held = disk().Open("F", OpenMode::ReadWrite, c.first);
    int error = ErrorOf([&] { disk().Open("F", OpenMode::ReadWrite, c.second); });
    EXPECT_EQ(error, c.refused ? 70 : 0) << int(c.first) << " then " << int(c.second);
  }
  // Closing gives the file free again.
  auto held = disk().Open("F", OpenMode::ReadWrite, Access::Exclusive);
  held->Close();
  EXPECT_EQ(ErrorOf([&] { disk().Open("F", OpenMode::ReadWrite, Access::Exclusive); }), 0);
}

TEST_P(DiskRules, ReadsWritesReplacesAndAppends) {
  auto file = disk().Open("D", OpenMode::ReadWriteCreate, Access::Shared);
  file->WriteAt(4, {'x', 'y'});
  EXPECT_EQ(file->Size(), 6);
  EXPECT_EQ(file->ReadAll(), (std::vector<std::uint8_t>{0, 0, 0, 0, 'x', 'y'}));
  EXPECT_EQ(file->ReadAt(5, 10), (std::vector<std::uint8_t>{'y'}));
  file->Close();
  for (const char* text : {"a longer first text", "short", ""}) {
    auto bulletin = disk().Open("B", OpenMode::ReadWriteCreate, Access::Exclusive);
    bulletin->Replace(text);
    bulletin->Close();
    EXPECT_EQ(Read("B"), text);
  }
  auto log = disk().Open("L", OpenMode::Append, Access::DenyWrite);
  log->Append("one\r\n");
  log->Append("two\r\n");
  log->Close();
  disk().Open("L", OpenMode::Append, Access::Plain)->Append("three\r\n");
  EXPECT_EQ(Read("L"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(disk().Open("L", OpenMode::Read, Access::Plain)->ReadStream(8), "one\r\ntwo");
}

TEST_P(DiskRules, SystemErrorsBecomeDoorErrors) {
  Write("plain", "x");
  MakeDirectory("dir");
  EXPECT_EQ(ErrorOf([&] { disk().Open("missing", OpenMode::Read, Access::Shared); }), 53);
  EXPECT_EQ(ErrorOf([&] { disk().Open("missing", OpenMode::ReadWrite, Access::Plain); }), 53);
  // A name in a directory that does not exist: the path is not found.
  EXPECT_EQ(ErrorOf([&] { disk().Open("nodir/file", OpenMode::ReadWriteCreate, Access::Plain); }), 76);
  EXPECT_EQ(ErrorOf([&] { disk().Open("nodir/file", OpenMode::Read, Access::Plain); }), 76);
  EXPECT_EQ(ErrorOf([&] { disk().Open("dir/missing", OpenMode::Read, Access::Shared); }), 53);
  EXPECT_EQ(ErrorOf([&] { disk().Hold("nodir/hold", 1); }), 76);
  EXPECT_EQ(ErrorOf([&] { disk().Open("plain/file", OpenMode::ReadWriteCreate, Access::Plain); }), 76);
  EXPECT_EQ(ErrorOf([&] { disk().Open("dir", OpenMode::Read, Access::Plain); }), 64);
  EXPECT_EQ(ErrorOf([&] { disk().Open("dir", OpenMode::ReadWriteCreate, Access::Exclusive); }), 64);
  EXPECT_FALSE(Read("missing") != "");  // a refused open makes nothing
  EXPECT_FALSE(disk().Exists("missing"));
}

TEST_P(DiskRules, ExistsDeletesAndLists) {
  MakeDirectory("node1");
  Write("node1/door.sys", "1");
  Write("X", "12");
  EXPECT_EQ(disk().FileSize("X"), 2);
  EXPECT_TRUE(disk().Exists("node1"));
  std::vector<std::string> names = disk().List("node1/");
  EXPECT_EQ(names, std::vector<std::string>{"door.sys"});
  names = disk().List(".");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"X", "node1"}));
  EXPECT_TRUE(disk().List("nowhere").empty());
  disk().Delete("X");
  EXPECT_FALSE(disk().Exists("X"));
  EXPECT_EQ(disk().FileSize("X"), std::nullopt);
  EXPECT_NO_THROW(disk().Delete("X"));
}

// A file deleted while open stays readable through the open file; the name
// is free for a new file.
TEST_P(DiskRules, DeletingAnOpenFileLeavesItToItsHolder) {
  Write("T", "old");
  auto held = disk().Open("T", OpenMode::ReadWrite, Access::Exclusive);
  disk().Delete("T");
  EXPECT_EQ(Text(held->ReadAll()), "old");
  EXPECT_EQ(ErrorOf([&] { disk().Open("T", OpenMode::ReadWriteCreate, Access::Exclusive)->Append("new"); }), 0);
  EXPECT_EQ(Read("T"), "new");
}

// A held byte keeps every other holder of it out, whatever the other bytes;
// the file is made but never written.
TEST_P(DiskRules, AHeldByteKeepsOtherHoldersOut) {
  constexpr std::int64_t kHighest = (std::int64_t{1} << 62) - 1;
  auto first = disk().Hold("H", 7);
  auto high = disk().Hold("H", kHighest);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(disk().Hold("H", 7), nullptr);
  EXPECT_EQ(disk().Hold("H", kHighest), nullptr);
  EXPECT_NE(disk().Hold("H", 8), nullptr);
  // The data files' whole-file locks are another file's: no conflict.
  Write("D", "data");
  EXPECT_EQ(ErrorOf([&] { disk().Open("D", OpenMode::ReadWrite, Access::Exclusive); }), 0);
  first.reset();
  EXPECT_NE(disk().Hold("H", 7), nullptr);
  EXPECT_EQ(disk().FileSize("H"), 0);
}

// Two opens of one file are the same file; a file deleted and made again
// under its name is another one.
TEST_P(DiskRules, IdentityTellsAFileMadeAgainApart) {
  Write("P", "old");
  auto old = disk().Open("P", OpenMode::Read, Access::Plain);
  EXPECT_EQ(old->Identity(), disk().Open("P", OpenMode::ReadWrite, Access::Shared)->Identity());
  disk().Delete("P");
  auto made = disk().Open("P", OpenMode::ReadWriteCreate, Access::Plain);
  EXPECT_NE(old->Identity(), made->Identity());
}

TEST(FakeDisk, RefusedLocksCountDown) {
  FakeDisk disk;
  disk.WriteFile("F", "x");
  disk.RefuseLocks("F", 2);
  EXPECT_EQ(ErrorOf([&] { disk.Open("F", OpenMode::ReadWrite, Access::Plain); }), 0);  // no lock asked
  EXPECT_EQ(ErrorOf([&] { disk.Open("F", OpenMode::Read, Access::Shared); }), 70);
  EXPECT_EQ(ErrorOf([&] { disk.Open("F", OpenMode::ReadWrite, Access::Exclusive); }), 70);
  EXPECT_EQ(ErrorOf([&] { disk.Open("F", OpenMode::ReadWrite, Access::Exclusive); }), 0);
}

// A full disk writes what fits, then fails with 61; the growth is taken
// back unless other nodes may be writing the file too.
TEST(FakeDisk, AFullDiskFailsAsTheRealOneDoes) {
  struct Case {
    Access access;
    std::string after;
  };
  for (const Case& c : {Case{Access::Plain, "1234"}, {Access::DenyWrite, "1234"}, {Access::Shared, "1234abc"}}) {
    FakeDisk disk;
    disk.WriteFile("L", "1234");
    disk.freeBytes = 3;
    auto file = disk.Open("L", OpenMode::Append, c.access);
    EXPECT_EQ(ErrorOf([&] { file->Append("abcdef"); }), 61);
    EXPECT_EQ(disk.ReadFile("L"), c.after);
    // Writing over what is there takes no room.
    EXPECT_EQ(ErrorOf([&] { file->WriteAt(0, {'x', 'y'}); }), 0);
  }
}

TEST(FakeDisk, FailingWritesAndReads) {
  FakeDisk disk;
  disk.WriteFile("D", "record");
  disk.FailWrite("D", ENOSPC, 1);
  auto file = disk.Open("D", OpenMode::ReadWrite, Access::Shared);
  file->Append("!");  // let through
  EXPECT_EQ(ErrorOf([&] { file->WriteAt(0, {'x'}); }), 61);
  EXPECT_EQ(disk.ReadFile("D"), "record!");  // nothing written
  file->WriteAt(0, {'R'});                   // only that one write fails
  EXPECT_EQ(disk.ReadFile("D"), "Record!");
  disk.FailReads("D", EIO);
  EXPECT_EQ(ErrorOf([&] { file->ReadAll(); }), 1000 + EIO);
  EXPECT_EQ(ErrorOf([&] { disk.Open("D", OpenMode::Read, Access::Plain)->ReadStream(10); }), 1000 + EIO);
}

}  // namespace
