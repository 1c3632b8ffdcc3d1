#pragma once
// The door's data files as the records work on them: on which disk, under
// which names, shared with other nodes or not, and what happens when
// another node holds a file that a group of accesses needs.
#include <functional>
#include <memory>
#include <string>

#include "platform/disk.h"

class DoorError;

// What a group of file accesses does when another node refused one of them.
class LockRetry {
 public:
  virtual ~LockRetry() = default;
  // Another node refused an access (error 70) in multi-node operation:
  // returns after a pause so that the group runs again, or throws to give
  // up.
  virtual void Refused(const DoorError& error) = 0;
  // A group of accesses ran to its end: the next one starts its count of
  // retries afresh.
  virtual void GroupDone() = 0;
};

// Runs `accesses`; in multi-node operation an access that another node
// refused (error 70) goes to `retry`, and then the whole of `accesses` runs
// again. Other failures, and every failure of single-node operation, pass
// on as they are.
void RetryWhileRefused(bool multiNode, LockRetry& retry, const std::function<void()>& accesses);

// The data files of one door directory.
struct RecordFiles {
  Disk& disk;
  const std::string& base;  // what the names start with: "TARVOLIN"
  bool multiNode;           // several nodes share the files
  LockRetry& retry;

  std::string PlayerFile() const { return base + ".DAT"; }
  std::string ChampionFile() const { return base + ".CHP"; }
  // The flag file a node leaves while the day's maintenance is pending.
  std::string MaintenanceFlag() const { return base + ".TMP"; }
  // The hold file: a byte per player name, held by the call that plays it.
  std::string HoldFile() const { return base + ".USE"; }
  // `kind` in multi-node operation, Plain in single-node operation.
  Access AccessFor(Access kind) const { return multiNode ? kind : Access::Plain; }
  // Opens `path` with AccessFor(kind).
  std::unique_ptr<DiskFile> Open(const std::string& path, OpenMode mode, Access kind) const {
    return disk.Open(path, mode, AccessFor(kind));
  }
};

// Runs one group of file accesses with the lock retries of
// RetryWhileRefused; once it has run to its end, tells the retry policy.
void FileGroup(const RecordFiles& files, const std::function<void()>& accesses);
