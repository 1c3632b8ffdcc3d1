#include "call/call_files.h"

#include "base/errors.h"
#include "call/door_state.h"
#include "call/exit.h"
#include "call/key_input.h"

namespace {
constexpr int kAccessRefused = 70;
constexpr int kMaxLockRetries = 25;
}  // namespace

void CallLockRetry::Refused(const DoorError& error) {
  Pause(st_, 1, 0);
  if (++st_.LockRetries > kMaxLockRetries) {
    if (st_.FailureText.empty()) st_.FailureText = error.what();
    FatalError(st_, kAccessRefused);
  }
}

void CallLockRetry::GroupDone() { st_.LockRetries = 0; }

CallFiles::CallFiles(DoorState& st) : retry_(st), files_{st.io.disk, st.FileBase, st.MultiNode, retry_} {}
