#include "call/call_files.h"

#include "base/errors.h"
#include "call/door_state.h"
#include "call/key_input.h"

namespace {
constexpr int kMaxLockRetries = 25;
}  // namespace

void CallLockRetry::Refused(const DoorError& error) {
  Wait(st_, 1);
  if (++refusals_ > kMaxLockRetries) throw error;
}

void CallLockRetry::GroupDone() { refusals_ = 0; }

CallFiles::CallFiles(Call& st) : retry_(st), files_{st.io.disk, kFileBase, st.settings.MultiNode, retry_} {}
