#include "platform/fd_line.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/line_signals.h"

namespace {
constexpr std::size_t kReadChunk = 4096;
// How long a send waits for the line to take more bytes before it looks at
// the carrier again.
constexpr int kWriteWaitMs = 250;
// DiscardInput reads at most this much, so a flood cannot keep it busy.
constexpr std::size_t kDiscardLimit = 1 << 16;
// How often WaitUntilTaken looks at the output queue again.
constexpr int kTakeStepMs = 10;
// Linux's pseudo-terminal slaves (Unix 98 ptys).
constexpr unsigned kFirstPtySlaveMajor = 136;
constexpr unsigned kLastPtySlaveMajor = 143;

// How the bytes not yet taken by the other side can be counted on `fd`.
enum class Queue { Counted, Pty, Unseen };

Queue QueueOf(int fd, unsigned long& request) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return Queue::Unseen;
  if (S_ISSOCK(st.st_mode)) request = TIOCOUTQ;  // SIOCOUTQ: sent, not yet taken
  else if (S_ISFIFO(st.st_mode)) request = FIONREAD;  // on the writing end: unread
  else if (!S_ISCHR(st.st_mode)) return Queue::Unseen;
  else if (major(st.st_rdev) >= kFirstPtySlaveMajor && major(st.st_rdev) <= kLastPtySlaveMajor) return Queue::Pty;
  else request = TIOCOUTQ;  // a serial device's driver queue
  return Queue::Counted;
}
}  // namespace

FdLine::FdLine(int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {}

void FdLine::Open(const LineSettings&) {
  open_ = true;
  gone_ = inFd_ < 0 || outFd_ < 0;
  input_.clear();
}

void FdLine::SendText(std::string_view text) {
  if (!open_ || text.empty() || CarrierLost()) return;
  WriteRaw(text);
}

bool FdLine::WriteRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    if (gone_ || HangupSignalled()) return false;
    ssize_t n = write(outFd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      lastWrite_ = std::chrono::steady_clock::now();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitWritable()) return false;
    } else {
      gone_ = true;  // EPIPE, EIO, ECONNRESET: the caller has gone
      return false;
    }
  }
  return true;
}

// Waits while flow control holds the output back, giving up quietly once the
// caller has gone.
bool FdLine::WaitWritable() {
  for (;;) {
    if (gone_ || HangupSignalled() || ModemLost()) return false;
    pollfd p{outFd_, POLLOUT, 0};
    int r = poll(&p, 1, kWriteWaitMs);
    if (r < 0 && errno != EINTR) {
      gone_ = true;
      return false;
    }
    if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      gone_ = true;
      return false;
    }
    if (r > 0 && (p.revents & POLLOUT)) return true;
  }
}

bool FdLine::ReadAvailable() {
  if (!open_ || gone_) return false;
  pollfd p{inFd_, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (p.revents & POLLNVAL) {
    gone_ = true;
    return false;
  }
  char buffer[kReadChunk];
  ssize_t n = read(inFd_, buffer, sizeof buffer);
  if (n > 0) {
    Receive(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) gone_ = true;
  return false;
}

void FdLine::Receive(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Deliver(static_cast<std::uint8_t>(bytes[i]));
}

bool FdLine::BytesWaiting() {
  if (input_.empty()) ReadAvailable();
  return !input_.empty();
}

std::uint8_t FdLine::ReadByte() {
  if (input_.empty() && !BytesWaiting()) return 0;
  std::uint8_t b = input_.front();
  input_.pop_front();
  return b;
}

void FdLine::DiscardInput() {
  input_.clear();
  for (std::size_t read = 0; read < kDiscardLimit && ReadAvailable(); read += kReadChunk) {
    input_.clear();
  }
}

bool FdLine::CarrierLost() {
  if (!open_) return false;
  if (gone_ || HangupSignalled() || ModemLost()) return true;
  // A hang-up shows on the input side even while nothing is read.
  pollfd p{inFd_, 0, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) gone_ = true;
  return gone_;
}

void FdLine::WaitUntilTaken() {
  using std::chrono::milliseconds;
  unsigned long request = 0;
  Queue queue = QueueOf(outFd_, request);
  if (!open_ || queue == Queue::Unseen) return;
  auto now = std::chrono::steady_clock::now();
  auto end = queue == Queue::Pty ? lastWrite_ + milliseconds(kPtyLingerMs) : now + milliseconds(kTakeLimitMs);
  for (; now < end; now = std::chrono::steady_clock::now()) {
    int queued = 0;
    if (CarrierLost()) return;
    if (queue == Queue::Counted && (ioctl(outFd_, request, &queued) != 0 || queued <= 0)) return;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, milliseconds(kTakeStepMs)));
  }
}

void FdLine::Close() {
  open_ = false;
  input_.clear();
}

int FdLine::PollFd() const { return open_ && !gone_ ? inFd_ : -1; }
