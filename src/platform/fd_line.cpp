#include "platform/fd_line.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/line_signals.h"

namespace {
constexpr std::size_t kReadChunk = 4096;
// DiscardInput reads at most this much, so a flood cannot keep it busy.
constexpr std::size_t kDiscardLimit = 1 << 16;
// A flush gives up once the line has taken nothing for this long.
constexpr double kFlushPatience = 0.25;
constexpr int kFlushStepMs = 20;
// The longest the end of a call waits for its last output to go out.
constexpr double kCloseFlushSeconds = 2.0;
// Pending output that has gone out leaves at most this much memory behind.
constexpr std::size_t kKeptCapacity = 1 << 16;
// How often WaitUntilTaken looks at the output queue again.
constexpr int kTakeStepMs = 10;
// Linux's pseudo-terminal slaves (Unix 98 ptys).
constexpr unsigned kFirstPtySlaveMajor = 136;
constexpr unsigned kLastPtySlaveMajor = 143;

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Writes what the descriptor takes now. Its flags belong to the BBS that
// handed it over as much as to the door, so O_NONBLOCK is set only for the
// moment of the write (a socket is told per call instead).
ssize_t WriteWithoutWaiting(int fd, bool socket, const char* data, std::size_t size) {
  if (socket) return send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK)) return write(fd, data, size);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  ssize_t n = write(fd, data, size);
  int error = errno;
  fcntl(fd, F_SETFL, flags);
  errno = error;
  return n;
}

bool IsSocket(int fd) {
  int type = 0;
  socklen_t size = sizeof type;
  return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0;
}

// How the bytes not yet taken by the other side can be counted on `fd`.
enum class Queue { Counted, Pty, Unseen };

Queue QueueOf(int fd, unsigned long& request) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return Queue::Unseen;
  if (S_ISSOCK(st.st_mode))
    request = TIOCOUTQ;  // SIOCOUTQ: sent, not yet taken
  else if (S_ISFIFO(st.st_mode))
    request = FIONREAD;  // on the writing end: unread
  else if (!S_ISCHR(st.st_mode))
    return Queue::Unseen;
  else if (major(st.st_rdev) >= kFirstPtySlaveMajor && major(st.st_rdev) <= kLastPtySlaveMajor)
    return Queue::Pty;
  else
    request = TIOCOUTQ;  // a serial device's driver queue
  return Queue::Counted;
}
}  // namespace

FdLine::FdLine(int inFd, int outFd) : inFd_(inFd), outFd_(outFd), now_(MonotonicSeconds) {}

void FdLine::Open(const LineSettings&) {
  open_ = true;
  gone_ = inFd_ < 0 || outFd_ < 0;
  outIsSocket_ = IsSocket(outFd_);
  input_.clear();
  DropPending();
  kernelQueued_ = -1;
}

void FdLine::SendText(std::string_view text) {
  if (!open_ || text.empty() || CarrierLost()) return;
  WriteRaw(text);
}

bool FdLine::WriteRaw(std::string_view bytes) {
  if (!Writable() || HangupSignalled()) return false;
  if (OutputPending() + bytes.size() > kMostPendingBytes) PushOutput();
  if (!Writable()) return false;
  if (OutputPending() + bytes.size() > kMostPendingBytes) {
    MarkGone();  // this far behind, the caller is not reading
    return false;
  }
  // A stall is counted from the moment output begins to wait.
  if (OutputPending() == 0) lastProgress_ = now_();
  pending_.append(bytes);
  PushOutput();
  return Writable();
}

void FdLine::PushOutput() {
  while (Writable() && OutputPending() > 0) {
    ssize_t n = WriteWithoutWaiting(outFd_, outIsSocket_, pending_.data() + pendingStart_, OutputPending());
    if (n > 0) {
      pendingStart_ += static_cast<std::size_t>(n);
      lastProgress_ = now_();
      lastWrite_ = std::chrono::steady_clock::now();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      break;
    } else {
      MarkGone();  // EPIPE, EIO, ECONNRESET: the caller has gone
    }
  }
  if (OutputPending() == 0) {
    pending_.clear();
    pendingStart_ = 0;
    if (pending_.capacity() > kKeptCapacity) pending_.shrink_to_fit();
  } else if (pendingStart_ > kKeptCapacity && pendingStart_ > pending_.size() / 2) {
    pending_.erase(0, pendingStart_);
    pendingStart_ = 0;
  }
}

// The system's own output queue (a serial port's, a socket's) shrinking is
// the caller taking output too: a slow modem may take minutes to empty a
// queue that the door filled at once.
void FdLine::NoteKernelProgress() {
  int queued = 0;
  if (ioctl(outFd_, TIOCOUTQ, &queued) != 0) return;
  if (kernelQueued_ >= 0 && queued < kernelQueued_) lastProgress_ = now_();
  kernelQueued_ = queued;
}

bool FdLine::OutputStalled() {
  if (OutputPending() == 0) return false;
  NoteKernelProgress();
  return now_() - lastProgress_ >= kOutputStallSeconds;
}

int FdLine::OutputPollFd() const { return Writable() && OutputPending() > 0 ? outFd_ : -1; }

void FdLine::Flush(double maxSeconds) {
  const double end = now_() + maxSeconds;
  for (;;) {
    PushOutput();
    if (OutputPending() == 0 || !Writable() || HangupSignalled() || ModemLost()) return;
    NoteKernelProgress();
    double now = now_();
    if (now >= end || now - lastProgress_ >= kFlushPatience) return;
    pollfd p{outFd_, POLLOUT, 0};
    poll(&p, 1, kFlushStepMs);
  }
}

void FdLine::FlushBeforeClose() {
  if (open_) Flush(kCloseFlushSeconds);
}

void FdLine::MarkGone() {
  gone_ = true;
  DropPending();
}

void FdLine::DropPending() {
  pending_ = std::string();
  pendingStart_ = 0;
}

bool FdLine::ReadAvailable() {
  if (!open_ || gone_) return false;
  pollfd p{inFd_, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (p.revents & POLLNVAL) {
    MarkGone();
    return false;
  }
  char buffer[kReadChunk];
  ssize_t n = read(inFd_, buffer, sizeof buffer);
  if (n > 0) {
    Receive(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) MarkGone();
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
  PushOutput();
  if (OutputStalled()) MarkGone();
  // A hang-up shows on the input side even while nothing is read.
  pollfd p{inFd_, 0, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) MarkGone();
  return gone_;
}

void FdLine::WaitUntilTaken() {
  using std::chrono::milliseconds;
  FlushBeforeClose();
  // Output the line would not take even then has found no reader to wait for.
  unsigned long request = 0;
  Queue queue = QueueOf(outFd_, request);
  if (!open_ || OutputPending() > 0 || queue == Queue::Unseen) return;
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
  FlushBeforeClose();
  open_ = false;
  input_.clear();
  DropPending();
}

int FdLine::PollFd() const { return open_ && !gone_ ? inFd_ : -1; }
