#include "platform/line_selector.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <string_view>

#include "base/text.h"
#include "platform/fd_line.h"
#include "platform/serial_device_line.h"
#include "platform/stdio_line.h"
#include "platform/telnet_line.h"
#include "screen/cp437.h"

namespace {
constexpr std::array<std::string_view, 4> kComDevices = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool AllDigits(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// "fd:<n>:serial" or "fd:<n>:telnet".
LineTarget ParseHandle(const std::string& text) {
  LineTarget t;
  std::string lower = Lower(text);
  auto second = lower.find(':', 3);
  if (second == std::string::npos) return t;
  std::string number = lower.substr(3, second - 3);
  std::string type = lower.substr(second + 1);
  if (!AllDigits(number)) return t;
  if (type == "serial") t.kind = LineKind::FdSerial;
  if (type == "telnet") t.kind = LineKind::FdTelnet;
  if (t.kind != LineKind::Invalid) t.fd = std::stoi(number);
  return t;
}

// A line that never had a caller: its carrier is gone from the start.
class DeadLine : public FdLine {
 public:
  DeadLine() : FdLine(-1, -1) {}
};
}  // namespace

HandleKind InheritedHandleKind(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return HandleKind::Closed;
  if (S_ISSOCK(st.st_mode)) return HandleKind::Socket;
  if (S_ISCHR(st.st_mode)) return HandleKind::Terminal;
  return HandleKind::Other;
}

LineTarget ParseLinePort(const std::string& port) {
  std::string text = StripBlanks(port);
  if (!text.empty() && text[0] == '/') return {LineKind::Device, text, -1};
  if (Lower(text).rfind("fd:", 0) == 0) return ParseHandle(text);
  std::string number = text.substr(0, text.find('/'));
  if (number == "0" && number.size() == text.size()) return {LineKind::Stdio, "", -1};
  if (number.size() == 1 && number[0] >= '1' && number[0] <= '4') {
    return {LineKind::Device, std::string(kComDevices[number[0] - '1']), -1};
  }
  return {};
}

LineSelector::LineSelector() = default;
LineSelector::~LineSelector() = default;

void LineSelector::Open(const LineSettings& settings) {
  if (line_) line_->Close();
  LineTarget target = ParseLinePort(settings.port);
  kind_ = target.kind;
  openError_.clear();
  callerFd_ = target.fd;
  utf8_ = settings.utf8;
  switch (target.kind) {
    case LineKind::Device:
    case LineKind::FdSerial: {
      auto device = target.kind == LineKind::Device ? std::make_unique<SerialDeviceLine>(target.path)
                                                    : std::make_unique<SerialDeviceLine>(target.fd);
      device->Open(settings);
      openError_ = device->OpenError();
      callerFd_ = device->InFd();
      line_ = std::move(device);
      return;
    }
    case LineKind::Stdio:
      line_ = std::make_unique<StdioLine>(0, 1);
      callerFd_ = 0;
      break;
    case LineKind::FdTelnet:
      line_ = std::make_unique<TelnetLine>(target.fd);
      if (fcntl(target.fd, F_GETFD) < 0) openError_ = "handle " + std::to_string(target.fd) + " is not open";
      break;
    default:
      line_ = std::make_unique<DeadLine>();
      openError_ = "no caller's line of the form \"" + settings.port + "\"";
      break;
  }
  line_->Open(settings);
}

void LineSelector::SetCarrierMode(int mode) {
  if (line_) line_->SetCarrierMode(mode);
}

void LineSelector::SendText(std::string_view text) {
  if (!line_) return;
  // The translation is the last step before the line, so everything the
  // door sends (the opening picture included) reaches a UTF-8 caller alike.
  if (utf8_)
    line_->SendText(Cp437ToUtf8(text));
  else
    line_->SendText(text);
}

bool LineSelector::BytesWaiting() { return line_ && line_->BytesWaiting(); }

std::uint8_t LineSelector::ReadByte() { return line_ ? line_->ReadByte() : 0; }

void LineSelector::DiscardInput() {
  if (line_) line_->DiscardInput();
}

bool LineSelector::CarrierLost() { return line_ && line_->CarrierLost(); }

void LineSelector::Close() {
  if (!line_) return;
  line_->WaitUntilTaken();
  line_->Close();
}

int LineSelector::PollFd() const { return line_ ? line_->PollFd() : -1; }

std::size_t LineSelector::OutputPending() const { return line_ ? line_->OutputPending() : 0; }

int LineSelector::OutputPollFd() const { return line_ ? line_->OutputPollFd() : -1; }

void LineSelector::PushOutput() {
  if (line_) line_->PushOutput();
}

void LineSelector::Flush(double maxSeconds) {
  if (line_) line_->Flush(maxSeconds);
}

int LineSelector::CallerFd() const { return callerFd_; }
