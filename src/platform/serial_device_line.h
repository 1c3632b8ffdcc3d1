#pragma once
#include <termios.h>

#include <string>

#include "platform/fd_line.h"

// A caller on a serial device: a COM port, a USB serial adapter, a modem
// emulator's pty, or a serial handle the BBS passed down. The device is set
// raw for the call and put back as it was found at Close(). The carrier is
// the modem's DCD where the device has one that is up when the line opens;
// otherwise a hang-up of the device is the end of the carrier.
class SerialDeviceLine : public FdLine {
 public:
  // Opens the device at `path` (without making it the controlling terminal)
  // when the line is opened, and closes it again at Close().
  explicit SerialDeviceLine(std::string path);
  // Uses descriptor `fd`, already open (inherited from the BBS); it is not
  // closed at Close().
  explicit SerialDeviceLine(int fd);
  ~SerialDeviceLine() override;

  void Open(const LineSettings& settings) override;
  void Close() override;

  // Why the device could not be opened ("" when it was).
  std::string OpenError() const override { return openError_; }
  // True when the carrier is read from the modem's DCD line.
  bool UsesCarrierDetect() const { return useDcd_; }

 protected:
  bool ModemLost() override;

 private:
  void MakeRaw();

  std::string path_;
  int fd_ = -1;
  bool ownsFd_ = false;
  bool isTerminal_ = false;
  bool useDcd_ = false;
  termios saved_{};
  std::string openError_;
};
