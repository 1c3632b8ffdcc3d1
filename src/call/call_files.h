#pragma once
// The records layer's view of this call's data files: the call's disk, its
// node mode, and lock retries that pause through the call's waiting.
#include "records/file_group.h"

struct DoorState;

// In multi-node operation a refused access is retried after a 1-second
// pause, at most 25 times per group of accesses (st.LockRetries); the
// 26th refusal ends the call in the fatal error report.
class CallLockRetry : public LockRetry {
 public:
  explicit CallLockRetry(DoorState& st) : st_(st) {}
  void Refused(const DoorError& error) override;
  void GroupDone() override;

 private:
  DoorState& st_;
};

// The call's data files, for the records layer.
class CallFiles {
 public:
  explicit CallFiles(DoorState& st);
  CallFiles(const CallFiles&) = delete;
  CallFiles& operator=(const CallFiles&) = delete;
  operator const RecordFiles&() const { return files_; }

 private:
  CallLockRetry retry_;
  RecordFiles files_;
};
