#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/fd_line.h"

struct telnet_t;
union telnet_event_t;

// A caller on a telnet connection (a socket handed down by the BBS in
// DOOR32.SYS). The socket may also come from a bridge that is no telnet
// server and shows every byte as text, so the door speaks telnet only once
// the peer has shown itself a telnet client by sending a telnet command
// (IAC): until then bytes go out unchanged. From then on the telnet
// protocol is handled by libtelnet: commands and option negotiation are
// taken out of the input, a byte 255 sent is doubled, and the door offers
// to echo and to suppress go-ahead (character-at-a-time input) and refuses
// every other option. Enter sent as CR LF or CR NUL arrives as one carriage
// return either way. A subnegotiation the caller sends is passed on only
// for an option in effect, and never one that would start compression
// (COMPRESS2): libtelnet would inflate whatever followed, unasked.
class TelnetLine : public FdLine {
 public:
  // Uses socket `fd`, already connected; it is not closed at Close().
  explicit TelnetLine(int fd);
  ~TelnetLine() override;

  // Opens the line and waits up to kPeerWaitMs for the peer's first bytes:
  // a telnet client that nobody has answered yet announces its options as
  // it connects, and is then offered echo and go-ahead suppression before
  // anything else is sent.
  void Open(const LineSettings& settings) override;
  void SendText(std::string_view text) override;
  void Close() override;
  // Whether the peer has sent a telnet command.
  bool PeerSpeaksTelnet() const { return telnetPeer_; }
  static constexpr int kPeerWaitMs = 200;

 protected:
  void Receive(const char* bytes, std::size_t count) override;

 private:
  // Where the filter of incoming subnegotiations stands in the stream.
  enum class In { Data, Iac, Option, Pass, PassIac, Drop, DropIac, Negotiation };

  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void Data(const char* bytes, std::size_t count);
  void Filter(std::uint8_t byte, std::string& out);
  void FilterSubnegotiation(std::uint8_t byte, std::string& out);
  void StartSubnegotiation(std::uint8_t option, std::string& out);
  void PassOn(std::string& out);
  void Agreed(int option, bool remote, bool on);
  void BecomeTelnet();

  telnet_t* telnet_ = nullptr;
  bool afterCr_ = false;
  bool telnetPeer_ = false;
  In in_ = In::Data;
  // The options in effect, on the caller's side and on the door's.
  bool remoteOn_[256] = {};
  bool localOn_[256] = {};
};
