#include "platform/telnet_line.h"

#include <libtelnet.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// What the door agrees to: it echoes and suppresses go-ahead itself and
// asks the caller to suppress go-ahead; libtelnet refuses everything else.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

constexpr std::uint8_t kIac = TELNET_IAC, kSb = TELNET_SB, kSe = TELNET_SE;

// Options whose subnegotiation is never obeyed, agreed or not: the door
// does not take compressed input.
constexpr std::uint8_t kCompressV1 = 85;
constexpr std::uint8_t kNeverObeyed[] = {kCompressV1, TELNET_TELOPT_COMPRESS2};

bool IsNegotiation(std::uint8_t command) {
  return command == TELNET_WILL || command == TELNET_WONT || command == TELNET_DO || command == TELNET_DONT;
}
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
  in_ = In::Data;
  std::fill(std::begin(remoteOn_), std::end(remoteOn_), false);
  std::fill(std::begin(localOn_), std::end(localOn_), false);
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
  if (telnetPeer_)
    telnet_send(telnet_, text.data(), text.size());
  else
    WriteRaw(text);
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
  std::string out;
  out.reserve(count + 3);
  for (std::size_t i = 0; i < count; ++i) Filter(static_cast<std::uint8_t>(bytes[i]), out);
  PassOn(out);
}

void TelnetLine::PassOn(std::string& out) {
  if (!out.empty() && telnet_ != nullptr) telnet_recv(telnet_, out.data(), out.size());
  out.clear();
}

// Takes one received byte through the subnegotiation filter: what libtelnet
// is to see goes into `out`. An IAC is held until the byte after it shows
// whether a subnegotiation begins.
void TelnetLine::Filter(std::uint8_t byte, std::string& out) {
  switch (in_) {
    case In::Data:
      if (byte == kIac)
        in_ = In::Iac;
      else
        out.push_back(static_cast<char>(byte));
      return;
    case In::Iac:
      if (byte == kSb) {
        in_ = In::Option;
        return;
      }
      out += {static_cast<char>(kIac), static_cast<char>(byte)};
      in_ = IsNegotiation(byte) ? In::Negotiation : In::Data;
      return;
    case In::Negotiation:  // the option byte, whatever its value
      out.push_back(static_cast<char>(byte));
      in_ = In::Data;
      return;
    case In::Option:
      StartSubnegotiation(byte, out);
      return;
    default:
      FilterSubnegotiation(byte, out);
      return;
  }
}

// Inside a subnegotiation: passed on or dropped as it began, up to IAC SE.
// IAC IAC is a byte 255 of it; any other command ends it and then counts.
void TelnetLine::FilterSubnegotiation(std::uint8_t byte, std::string& out) {
  const bool pass = in_ == In::Pass || in_ == In::PassIac;
  const bool afterIac = in_ == In::PassIac || in_ == In::DropIac;
  if (pass) out.push_back(static_cast<char>(byte));
  if (!afterIac) {
    if (byte == kIac) in_ = pass ? In::PassIac : In::DropIac;
    return;
  }
  if (byte == kIac) {
    in_ = pass ? In::Pass : In::Drop;
  } else if (byte == kSe) {
    in_ = In::Data;
  } else {
    if (pass) out.back() = static_cast<char>(kSe);  // libtelnet sees the end, then the command
    in_ = In::Iac;
    Filter(byte, out);
  }
}

// Whether the option is in effect depends on the negotiation just before,
// so that goes to libtelnet first.
void TelnetLine::StartSubnegotiation(std::uint8_t option, std::string& out) {
  PassOn(out);
  bool obeyed = remoteOn_[option] || localOn_[option];
  for (std::uint8_t never : kNeverObeyed) obeyed = obeyed && option != never;
  in_ = obeyed ? In::Pass : In::Drop;
  if (obeyed) out += std::string{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(option)};
}

void TelnetLine::Agreed(int option, bool remote, bool on) {
  if (option < 0 || option > 255) return;
  (remote ? remoteOn_ : localOn_)[option] = on;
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
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
      line->Agreed(event->neg.telopt, true, event->type == TELNET_EV_WILL);
      break;
    case TELNET_EV_DO:
    case TELNET_EV_DONT:
      line->Agreed(event->neg.telopt, false, event->type == TELNET_EV_DO);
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
