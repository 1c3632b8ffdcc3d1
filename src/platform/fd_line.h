#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/serial_line.h"

// A caller's line on file descriptors (a serial device, a pty, a pipe or a
// socket): bytes read are kept in a receive buffer until the door takes
// them, at most one read's worth at a time. Sends never wait: the line takes
// what it can at once and the rest stays pending, handed over whenever the
// line is looked at again (PushOutput, CarrierLost, the next send).
// The caller counts as gone when the input ends or hangs up (end of file,
// POLLHUP, EIO), when a write fails, after SIGHUP/SIGTERM, when pending
// output has found no taker for kOutputStallSeconds, or when more output is
// pending than any caller who reads could be behind (kMostPendingBytes).
class FdLine : public SerialLine {
 public:
  // Output a caller may be behind by before they count as gone; at 2400
  // bits per second this is over an hour of screens.
  static constexpr std::size_t kMostPendingBytes = std::size_t{1} << 20;

  // The line reads `inFd` and writes `outFd` (often the same descriptor).
  // The descriptors stay the caller's: Close() does not close them.
  FdLine(int inFd, int outFd);

  void Open(const LineSettings& settings) override;
  void SetCarrierMode(int mode) override { carrierMode_ = mode; }
  void SendText(std::string_view text) override;
  bool BytesWaiting() override;
  std::uint8_t ReadByte() override;
  void DiscardInput() override;
  bool CarrierLost() override;
  void Close() override;
  int PollFd() const override;
  std::size_t OutputPending() const override { return pending_.size() - pendingStart_; }
  int OutputPollFd() const override;
  void PushOutput() override;
  void Flush(double maxSeconds) override;

  // Hands over the pending output (FlushBeforeClose), then waits until the
  // caller's side has taken the bytes sent so far, at most kTakeLimit and
  // not at all once the caller has gone or output is still pending: a
  // socket's or a serial device's output queue and a pipe's unread bytes
  // are watched until empty; on a pty, whose reader's side cannot be seen
  // from here, the last write is given kPtyLinger. A BBS that stops
  // reading the moment the door ends still passes on its last words.
  void WaitUntilTaken();
  static constexpr int kTakeLimitMs = 900;
  static constexpr int kPtyLingerMs = 500;

  bool IsOpen() const { return open_; }
  int InFd() const { return inFd_; }
  int OutFd() const { return outFd_; }
  // Where the line reads the time for its stall limit: seconds on a clock
  // that only moves forward (the system's monotonic clock unless replaced).
  void UseTimeSource(std::function<double()> now) { now_ = std::move(now); }

 protected:
  // Takes bytes as they came from the line; by default they go straight
  // into the receive buffer.
  virtual void Receive(const char* bytes, std::size_t count);
  // Puts one byte into the receive buffer.
  void Deliver(std::uint8_t byte) { input_.push_back(byte); }
  // Queues bytes for the line exactly as given and hands over what the line
  // takes now; false once the caller is gone.
  bool WriteRaw(std::string_view bytes);
  // True when the modem says the caller has gone (devices with a carrier
  // line); the plain line has no modem.
  virtual bool ModemLost() { return false; }
  // Marks the caller as gone.
  void MarkGone();
  // Sets the descriptors when they are known only at Open().
  void UseFds(int inFd, int outFd) {
    inFd_ = inFd;
    outFd_ = outFd;
  }
  // Reads once from the line if something is there; false when nothing was
  // read.
  bool ReadAvailable();
  // Lets the pending output go out before the line is closed, for a short
  // while at most (the closing notice should reach the caller; a caller who
  // takes nothing must not hold the end of the call).
  void FlushBeforeClose();

 private:
  bool Writable() const { return open_ && !gone_; }
  void NoteKernelProgress();
  bool OutputStalled();
  void DropPending();

  int inFd_;
  int outFd_;
  std::chrono::steady_clock::time_point lastWrite_{};
  bool open_ = false;
  bool gone_ = false;
  bool outIsSocket_ = false;
  int carrierMode_ = 0;
  std::deque<std::uint8_t> input_;
  // Output not yet taken by the line: the bytes from pendingStart_ on.
  std::string pending_;
  std::size_t pendingStart_ = 0;
  // When the line last took output (or output began to wait), and what the
  // system still held queued for the caller then (-1: cannot be told).
  double lastProgress_ = 0;
  long kernelQueued_ = -1;
  std::function<double()> now_;
};
