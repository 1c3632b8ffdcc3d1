#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How the line to the caller is to be opened. `port` is the configuration's
// port text ("1"-"4" for COM1-COM4, a device path beginning with "/", "0"
// for the door's standard input and output) or, from a DOOR32.SYS drop
// file, "fd:<n>:serial" or "fd:<n>:telnet" for an inherited descriptor.
// The speed and framing stay as the BBS set them.
struct LineSettings {
  std::string port;
  bool utf8 = false;  // the caller's terminal takes UTF-8, not code page 437
};

// How long a caller may accept none of the output waiting for them before
// the line counts them as gone (carrier lost): a connection nobody reads, or
// a modem held back by flow control, cannot hold the node longer than this.
constexpr double kOutputStallSeconds = 60;

// The caller's line (the serial driver of the door): bytes out, bytes in,
// and the carrier. It reports no errors to the door.
class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // Opens the line as `settings` say.
  virtual void Open(const LineSettings& settings) = 0;
  // Mode 1: a send gives up quietly once the carrier is lost.
  virtual void SetCarrierMode(int mode) = 0;
  // Sends all bytes of `text`, in order, contiguously; nothing when closed.
  // Never waits: what the line cannot take at once stays pending.
  virtual void SendText(std::string_view text) = 0;
  // True when at least one received byte is waiting.
  virtual bool BytesWaiting() = 0;
  // Takes the next received byte (only when BytesWaiting()).
  virtual std::uint8_t ReadByte() = 0;
  // Throws away every received byte waiting.
  virtual void DiscardInput() = 0;
  // True when the line is open and the caller has gone (carrier lost).
  virtual bool CarrierLost() = 0;
  // Closes the line, restoring the device as it was found.
  virtual void Close() = 0;
  // A descriptor that becomes readable when bytes may be waiting, or -1.
  virtual int PollFd() const { return -1; }
  // Bytes sent that the line has not taken yet.
  virtual std::size_t OutputPending() const { return 0; }
  // A descriptor that becomes writable when the line may take more of the
  // pending output, or -1 when nothing is pending.
  virtual int OutputPollFd() const { return -1; }
  // Hands the line what it takes now of the pending output, without waiting.
  virtual void PushOutput() {}
  // Waits at most `maxSeconds` for the pending output to go out; gives up
  // sooner once the caller has gone or takes nothing for a while.
  virtual void Flush(double /*maxSeconds*/) {}
  // Why the last Open() found no line it could use ("" when it did).
  virtual std::string OpenError() const { return {}; }
};
