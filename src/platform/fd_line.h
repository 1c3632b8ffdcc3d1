#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/serial_line.h"

// A caller's line on file descriptors (a serial device, a pty, a pipe or a
// socket): bytes read are kept in a receive buffer until the door takes
// them; sends write every byte, waiting while the line holds output back.
// The caller counts as gone when the input ends or hangs up (end of file,
// POLLHUP, EIO), when a write fails, or after SIGHUP/SIGTERM.
class FdLine : public SerialLine {
 public:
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

  // Waits until the caller's side has taken the bytes sent so far, at most
  // kTakeLimit and not at all once the caller has gone: a socket's or a
  // serial device's output queue and a pipe's unread bytes are watched
  // until empty; on a pty, whose reader's side cannot be seen from here,
  // the last write is given kPtyLinger. A BBS that stops reading the moment
  // the door ends still passes on its last words.
  void WaitUntilTaken();
  static constexpr int kTakeLimitMs = 900;
  static constexpr int kPtyLingerMs = 500;

  bool IsOpen() const { return open_; }
  int InFd() const { return inFd_; }
  int OutFd() const { return outFd_; }

 protected:
  // Takes bytes as they came from the line; by default they go straight
  // into the receive buffer.
  virtual void Receive(const char* bytes, std::size_t count);
  // Puts one byte into the receive buffer.
  void Deliver(std::uint8_t byte) { input_.push_back(byte); }
  // Writes bytes to the line exactly as given; false once the caller is gone.
  bool WriteRaw(std::string_view bytes);
  // True when the modem says the caller has gone (devices with a carrier
  // line); the plain line has no modem.
  virtual bool ModemLost() { return false; }
  // Marks the caller as gone.
  void MarkGone() { gone_ = true; }
  // Sets the descriptors when they are known only at Open().
  void UseFds(int inFd, int outFd) {
    inFd_ = inFd;
    outFd_ = outFd;
  }
  // Reads once from the line if something is there; false when nothing was
  // read.
  bool ReadAvailable();

 private:
  bool WaitWritable();

  int inFd_;
  int outFd_;
  std::chrono::steady_clock::time_point lastWrite_{};
  bool open_ = false;
  bool gone_ = false;
  int carrierMode_ = 0;
  std::deque<std::uint8_t> input_;
};
