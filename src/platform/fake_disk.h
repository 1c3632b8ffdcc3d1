#pragma once
// An in-memory Disk for tests and fuzzers: files and directories by name,
// the lock rules of the real one between its open files, and faults on
// request: a lock another node holds, a full disk, a failing write or read.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/disk.h"

class FakeDisk : public Disk {
 public:
  FakeDisk();
  ~FakeDisk() override;

  std::unique_ptr<DiskFile> Open(const std::string& path, OpenMode mode, Access access) override;
  std::optional<std::int64_t> FileSize(const std::string& path) override;
  void Delete(const std::string& path) override;
  std::vector<std::string> List(const std::string& dir) override;
  std::unique_ptr<DiskHold> Hold(const std::string& path, std::int64_t slot) override;

  // Makes the file hold `bytes` (its directory must exist).
  void WriteFile(const std::string& path, const std::string& bytes);
  // The file's bytes; none when there is no such file.
  std::optional<std::string> ReadFile(const std::string& path) const;
  // Makes a directory (its parent must exist).
  void MakeDirectory(const std::string& path);
  // True while a hold of this disk has byte `slot` of `path`.
  bool IsHeld(const std::string& path, std::int64_t slot) const;
  // Forgets every file and directory and every fault.
  void Clear();

  // The next `times` locked opens of `path` are refused as if another node
  // held it (error 70).
  void RefuseLocks(const std::string& path, int times);
  // A write (WriteAt, Append) to `path` fails with the system error `error`
  // (an errno value) before it writes anything: the next one, or the one
  // after `after` more writes.
  void FailWrite(const std::string& path, int error, int after = 0);
  // Every read of `path` fails with the system error `error`.
  void FailReads(const std::string& path, int error);
  // Room left on the disk: a write that would need more writes what fits
  // and fails as a full disk does (ENOSPC).
  std::int64_t freeBytes = std::numeric_limits<std::int64_t>::max();

  // Opened files share one of these per file, as open descriptions share
  // an inode: the bytes and the locks held on them.
  struct Node {
    std::uint64_t number = 0;  // the file's identity on this disk
    std::string bytes;
    int readLocks = 0;
    bool writeLocked = false;
  };

 private:
  friend class FakeDiskFile;
  // Makes `bytes` free again (freeBytes never overflows).
  void GiveBack(std::int64_t bytes);
  // Throws the fault queued for a write to `path`, if any.
  void TakeWriteFault(const std::string& path);
  // Throws the read fault of `path`, if any.
  void CheckRead(const std::string& path) const;
  // Checks that `path`'s directory exists (76 when not, or when it is a
  // file).
  void CheckParent(const std::string& path) const;
  // A new empty file's node, with an identity of its own.
  std::shared_ptr<Node> NewNode();

  std::map<std::string, std::shared_ptr<Node>> files_;
  std::set<std::string> dirs_;
  std::map<std::string, int> refusedLocks_;
  struct WriteFault {
    int error;
    int after;  // writes to let through first
  };
  std::map<std::string, WriteFault> writeFaults_;
  std::map<std::string, int> readFaults_;
  std::uint64_t nodesMade_ = 0;
  // The held bytes, (path, slot); shared with the holds, which may outlive
  // the disk.
  std::shared_ptr<std::set<std::pair<std::string, std::int64_t>>> held_ =
      std::make_shared<std::set<std::pair<std::string, std::int64_t>>>();
};
