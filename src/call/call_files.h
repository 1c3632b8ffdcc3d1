#pragma once
// The records layer's view of this call's data files: the call's disk, its
// node mode, and lock retries that pause through the call's waiting.
#include "records/file_group.h"

struct Call;

// In multi-node operation a refused access is retried after a 1-second
// pause, at most 25 times per group of accesses; the 26th refusal stands
// and ends the call, through the top of the call, in the fatal error
// report (error 70).
class CallLockRetry : public LockRetry {
 public:
  explicit CallLockRetry(Call& st) : st_(st) {}
  void Refused(const DoorError& error) override;
  void GroupDone() override;

 private:
  Call& st_;
  int refusals_ = 0;  // in the group of accesses that runs now
};

// The call's data files, for the records layer.
class CallFiles {
 public:
  explicit CallFiles(Call& st);
  CallFiles(const CallFiles&) = delete;
  CallFiles& operator=(const CallFiles&) = delete;
  operator const RecordFiles&() const { return files_; }

 private:
  CallLockRetry retry_;
  RecordFiles files_;
};
