#pragma once
#include <memory>
#include <string>

#include "platform/fd_line.h"
#include "platform/serial_line.h"

// Where the caller is.
enum class LineKind {
  None,      // no line opened yet
  Device,    // a serial device: COM1-COM4 or a device path
  Stdio,     // the door's standard input and output
  FdSerial,  // a serial handle inherited from the BBS (DOOR32.SYS)
  FdTelnet,  // a telnet socket inherited from the BBS (DOOR32.SYS)
  Invalid,   // a port text of no known form
};

// The caller's line as a port text names it.
struct LineTarget {
  LineKind kind = LineKind::Invalid;
  std::string path;  // Device: the device file
  int fd = -1;       // FdSerial, FdTelnet: the inherited descriptor
};

// What a descriptor handed down by the BBS is.
enum class HandleKind {
  Closed,    // negative, or not an open descriptor
  Socket,    // a socket (a telnet connection)
  Terminal,  // a character device (a serial line, a pty)
  Other,     // a file, a pipe, ...
};
HandleKind InheritedHandleKind(int fd);

// Reads a port text: "1"-"4" (an "/irq" behind is accepted and not used)
// are /dev/ttyS0-/dev/ttyS3, a text beginning with "/" is a device path
// taken whole, "0" is standard input and output, "fd:<n>:serial" and
// "fd:<n>:telnet" are descriptors handed down in DOOR32.SYS.
LineTarget ParseLinePort(const std::string& port);

// The caller's line that the door opens: picks the back-end from the port
// text at Open() and passes every operation on to it. A port that cannot be
// opened behaves as a line whose carrier is already gone.
class LineSelector : public SerialLine {
 public:
  LineSelector();
  ~LineSelector() override;

  void Open(const LineSettings& settings) override;
  void SetCarrierMode(int mode) override;
  void SendText(std::string_view text) override;
  bool BytesWaiting() override;
  std::uint8_t ReadByte() override;
  void DiscardInput() override;
  bool CarrierLost() override;
  // Closes the line once the caller's side has taken the last bytes
  // (FdLine::WaitUntilTaken), so the closing notice is not cut off.
  void Close() override;
  int PollFd() const override;
  std::size_t OutputPending() const override;
  int OutputPollFd() const override;
  void PushOutput() override;
  void Flush(double maxSeconds) override;
  std::string OpenError() const override { return openError_; }

  // The kind of line opened last (None before the first Open()).
  LineKind Kind() const { return kind_; }
  // The descriptor the caller is read from, or -1.
  int CallerFd() const;

 private:
  std::unique_ptr<FdLine> line_;
  LineKind kind_ = LineKind::None;
  std::string openError_;
  int callerFd_ = -1;
  bool utf8_ = false;
};
