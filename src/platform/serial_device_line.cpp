#include "platform/serial_device_line.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/line_signals.h"

SerialDeviceLine::SerialDeviceLine(std::string path) : FdLine(-1, -1), path_(std::move(path)) {}

SerialDeviceLine::SerialDeviceLine(int fd) : FdLine(fd, fd), fd_(fd) {}

SerialDeviceLine::~SerialDeviceLine() {
  if (IsOpen()) Close();
}

void SerialDeviceLine::Open(const LineSettings& settings) {
  if (!path_.empty()) {
    fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ownsFd_ = fd_ >= 0;
    openError_ = fd_ < 0 ? path_ + ": " + std::strerror(errno) : "";
    UseFds(fd_, fd_);
  } else if (fd_ < 0 || fcntl(fd_, F_GETFD) < 0) {
    openError_ = "handle " + std::to_string(fd_) + " is not open";
    fd_ = -1;
    UseFds(-1, -1);
  }
  FdLine::Open(settings);
  if (fd_ < 0) return;
  isTerminal_ = tcgetattr(fd_, &saved_) == 0;
  if (isTerminal_) {
    RememberTerminalSettings(fd_, saved_);
    MakeRaw();
  }
  int bits = 0;
  useDcd_ = ioctl(fd_, TIOCMGET, &bits) == 0 && (bits & TIOCM_CD) != 0;
}

// Raw, 8-bit clean input and output with XON/XOFF and RTS/CTS flow
// control; the speed and framing stay as the BBS set them.
void SerialDeviceLine::MakeRaw() {
  termios t = saved_;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CREAD;
  t.c_iflag |= IXON | IXOFF;  // the tty stops and restarts on 19/17 and keeps them
  t.c_cflag |= CRTSCTS;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &t);
}

bool SerialDeviceLine::ModemLost() {
  if (!useDcd_ || fd_ < 0) return false;
  int bits = 0;
  if (ioctl(fd_, TIOCMGET, &bits) != 0) return false;
  return (bits & TIOCM_CD) == 0;
}

void SerialDeviceLine::Close() {
  if (!IsOpen()) return;
  FlushBeforeClose();
  if (fd_ >= 0 && isTerminal_) {
    tcsetattr(fd_, TCSANOW, &saved_);
    ForgetTerminalSettings(fd_);
  }
  FdLine::Close();
  if (ownsFd_) {
    close(fd_);
    fd_ = -1;
    ownsFd_ = false;
  }
  isTerminal_ = false;
  useDcd_ = false;
}
