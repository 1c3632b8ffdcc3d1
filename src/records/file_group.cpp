#include "records/file_group.h"

#include "base/errors.h"

namespace {
constexpr int kAccessRefused = 70;
}  // namespace

void RetryWhileRefused(bool multiNode, LockRetry& retry, const std::function<void()>& accesses) {
  for (;;) {
    try {
      accesses();
      return;
    } catch (const DoorError& error) {
      if (error.Number() != kAccessRefused || !multiNode) throw;
      retry.Refused(error);
    }
  }
}

void FileGroup(const RecordFiles& files, const std::function<void()>& accesses) {
  RetryWhileRefused(files.multiNode, files.retry, accesses);
  files.retry.GroupDone();
}
