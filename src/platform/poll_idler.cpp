#include "platform/poll_idler.h"

#include <poll.h>

#include <algorithm>
#include <cmath>

#include "platform/serial_line.h"
#include "screen/console.h"

namespace {
// Input that nobody takes (a pause that ignores keys) keeps a descriptor
// readable; wake-ups on input are kept at least this far apart so such a
// pause does not spin.
constexpr auto kMinInputGap = std::chrono::milliseconds(10);
constexpr short kDead = POLLHUP | POLLERR | POLLNVAL;

int ToMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<int>(std::min(std::ceil(seconds * 1000.0), 24.0 * 3600 * 1000));
}
}  // namespace

void PollIdler::Idle(double maxSeconds) {
  using Clock = std::chrono::steady_clock;
  int timeoutMs = ToMilliseconds(maxSeconds);
  if (lastWakeWasInput_) {
    auto since = Clock::now() - lastWake_;
    if (since < kMinInputGap) {
      int gap = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(kMinInputGap - since).count());
      gap = std::min(gap, timeoutMs);
      poll(nullptr, 0, gap);
      timeoutMs -= gap;
    }
  }
  pollfd fds[3];
  nfds_t count = 0;
  if (line_.PollFd() >= 0) fds[count++] = pollfd{line_.PollFd(), POLLIN, 0};
  const nfds_t keysAt = count;
  const int keyFd = console_.KeysGone() ? -1 : console_.KeyPollFd();
  const bool keysPolled = keyFd >= 0 && keyFd != deadKeyFd_;
  if (keysPolled) fds[count++] = pollfd{keyFd, POLLIN, 0};
  const int outFd = line_.OutputPollFd();
  if (outFd >= 0) fds[count++] = pollfd{outFd, POLLOUT, 0};
  int ready = poll(count ? fds : nullptr, count, timeoutMs);
  // A keyboard that hung up stays "ready" for ever: it is not waited on
  // again, so that the door does not spin until the call notices it.
  if (ready > 0 && keysPolled && (fds[keysAt].revents & kDead)) deadKeyFd_ = keyFd;
  if (outFd >= 0) line_.PushOutput();
  lastWake_ = Clock::now();
  lastWakeWasInput_ = ready > 0;
}
