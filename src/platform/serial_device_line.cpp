#include "platform/serial_device_line.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <utility>

#include "platform/line_signals.h"

namespace {
struct SpeedEntry {
  long bps;
  speed_t code;
};
constexpr std::array<SpeedEntry, 14> kSpeeds = {{{300, B300},
                                                 {600, B600},
                                                 {1200, B1200},
                                                 {2400, B2400},
                                                 {4800, B4800},
                                                 {9600, B9600},
                                                 {19200, B19200},
                                                 {38400, B38400},
                                                 {57600, B57600},
                                                 {115200, B115200},
                                                 {230400, B230400},
                                                 {460800, B460800},
                                                 {500000, B500000},
                                                 {921600, B921600}}};

// How long Close() lets the bytes still queued for the caller go out.
constexpr int kDrainLimitMs = 2000;
constexpr int kDrainStepMs = 20;
// ... and how long it waits while none of them go out.
constexpr int kDrainPatienceMs = 500;
}  // namespace

speed_t SpeedConstant(long bitsPerSecond) {
  for (const auto& s : kSpeeds) {
    if (s.bps == bitsPerSecond) return s.code;
  }
  return B0;
}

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
    MakeRaw(settings);
  }
  int bits = 0;
  useDcd_ = ioctl(fd_, TIOCMGET, &bits) == 0 && (bits & TIOCM_CD) != 0;
}

// Raw, 8-bit clean input and output; the framing and speed change only when
// the door is given a speed, otherwise they stay as the BBS set them.
void SerialDeviceLine::MakeRaw(const LineSettings& settings) {
  termios t = saved_;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CREAD;
  speed_t speed = SpeedConstant(settings.speed);
  if (speed != B0) {
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    t.c_cflag |= settings.dataBits == 7 ? CS7 : CS8;
  }
  if (settings.flowControl == 3) {
    t.c_iflag |= IXON | IXOFF;  // the tty stops and restarts on 19/17 and keeps them
    t.c_cflag |= CRTSCTS;
  } else {
    t.c_cflag &= ~CRTSCTS;
  }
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

// Lets what was sent last (the closing notice) reach the caller before the
// settings go back, without hanging on a line that no longer moves.
void SerialDeviceLine::WaitForOutputToDrain() {
  int before = -1, still = 0;
  for (int waited = 0; waited < kDrainLimitMs; waited += kDrainStepMs) {
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0 || CarrierLost()) return;
    still = queued < before ? 0 : still + kDrainStepMs;
    if (still >= kDrainPatienceMs) return;  // held back by flow control
    before = queued;
    usleep(kDrainStepMs * 1000);
  }
}

void SerialDeviceLine::Close() {
  if (!IsOpen()) return;
  FlushBeforeClose();
  if (fd_ >= 0 && isTerminal_) {
    WaitForOutputToDrain();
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
