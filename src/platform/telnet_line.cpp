#include "platform/telnet_line.h"

#include <libtelnet.h>
#include <poll.h>

#include <cstring>

namespace {
// What the door agrees to: it echoes and suppresses go-ahead itself and
// asks the caller to suppress go-ahead; libtelnet refuses everything else.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};
constexpr char kIac = '\xff';
}  // namespace

TelnetLine::TelnetLine(int fd) : FdLine(fd, fd) {}

TelnetLine::~TelnetLine() {
  if (telnet_ != nullptr) telnet_free(telnet_);
}

void TelnetLine::Open(const LineSettings& settings) {
  FdLine::Open(settings);
  if (telnet_ != nullptr) telnet_free(telnet_);
  telnet_ = telnet_init(kOptions, &TelnetLine::OnEvent, 0, this);
  afterCr_ = false;
  telnetPeer_ = false;
  if (telnet_ == nullptr) {
    MarkGone();
    return;
  }
  pollfd first{InFd(), POLLIN, 0};
  if (poll(&first, 1, kPeerWaitMs) > 0) ReadAvailable();
}

// The peer has sent a telnet command: from now on the door speaks telnet.
void TelnetLine::BecomeTelnet() {
  telnetPeer_ = true;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
}

void TelnetLine::SendText(std::string_view text) {
  if (!IsOpen() || telnet_ == nullptr || text.empty() || CarrierLost()) return;
  if (telnetPeer_) telnet_send(telnet_, text.data(), text.size());
  else WriteRaw(text);
}

void TelnetLine::Close() {
  FdLine::Close();
  if (telnet_ != nullptr) telnet_free(telnet_);
  telnet_ = nullptr;
}

void TelnetLine::Receive(const char* bytes, std::size_t count) {
  if (telnet_ == nullptr) return;
  if (!telnetPeer_) {
    const void* iac = std::memchr(bytes, kIac, count);
    std::size_t plain = iac ? static_cast<std::size_t>(static_cast<const char*>(iac) - bytes) : count;
    Data(bytes, plain);
    if (iac == nullptr) return;
    BecomeTelnet();
    bytes += plain;
    count -= plain;
  }
  telnet_recv(telnet_, bytes, count);
}

void TelnetLine::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto* line = static_cast<TelnetLine*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      line->Data(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SEND:
      line->WriteRaw(std::string_view(event->data.buffer, event->data.size));
      break;
    case TELNET_EV_ERROR:
      line->MarkGone();  // the stream cannot be decoded any further
      break;
    default:
      break;  // negotiation is answered by libtelnet; the rest is ignored
  }
}

// A telnet client sends Enter as CR LF or CR NUL: the byte after a CR is
// dropped when it is one of these two.
void TelnetLine::Data(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    auto b = static_cast<std::uint8_t>(bytes[i]);
    bool follows = afterCr_;
    afterCr_ = b == '\r';
    if (follows && (b == '\n' || b == 0)) continue;
    Deliver(b);
  }
}
