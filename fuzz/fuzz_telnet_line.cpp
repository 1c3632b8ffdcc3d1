// A telnet caller's stream with any commands, options and data, arriving in
// pieces on a real socket: the line decodes it without failing, keys come
// out of it one burst at a time, and what the door sends has every byte 255
// doubled once the peer has sent a telnet command, and is unchanged before.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "call/key_input.h"
#include "fuzz_world.h"
#include "platform/telnet_line.h"

namespace {
// Both ends of a socket pair, closed at the end of the run.
struct SocketPair {
  int door = -1, caller = -1;
  SocketPair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) FuzzFail("no socket pair");
    door = fds[0];
    caller = fds[1];
    fcntl(caller, F_SETFL, O_NONBLOCK);
  }
  ~SocketPair() {
    close(door);
    close(caller);
  }
  // What the door has sent so far.
  std::string Drain() const {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(caller, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }
};

// Bytes that libtelnet leaves as they are: with none of these in a piece,
// the door must receive the piece unchanged.
bool PlainData(std::string_view piece) {
  return piece.find('\xff') == std::string_view::npos && piece.find('\r') == std::string_view::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World();
  SocketPair pair;
  TelnetLine line(pair.door);
  LineSettings settings;
  settings.port = "fd:0:telnet";
  FuzzInput in(data, size);
  // The peer's first byte is there before the door starts (so Open() need
  // not wait for it): a telnet command, or a plain key of a raw peer.
  const char first[2] = {'\xff', '\xf1'};
  bool telnetFirst = (in.Byte() & 1) != 0;
  if (write(pair.caller, telnetFirst ? first : "x", telnetFirst ? 2 : 1) < 1) FuzzFail("no first byte");
  line.Open(settings);
  while (line.BytesWaiting()) line.ReadByte();
  pair.Drain();             // the door's own negotiation
  bool streamClean = true;  // only plain data has arrived so far
  RemoteBurst burst;
  while (!in.Empty()) {
    std::uint8_t op = in.Byte();
    std::string_view piece = in.Piece();
    if (op & 1) {
      line.SendText(piece);
      std::string expected;
      for (char c : piece)
        expected += c == '\xff' && line.PeerSpeaksTelnet() ? std::string("\xff\xff") : std::string(1, c);
      if (!line.CarrierLost() && pair.Drain() != expected) FuzzFail("sent bytes not as given");
      continue;
    }
    if (!piece.empty() && write(pair.caller, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
      FuzzFail("the socket took less than a piece");
    streamClean = streamClean && PlainData(piece);
    std::string received;
    while (line.BytesWaiting()) received.push_back(static_cast<char>(line.ReadByte()));
    if (streamClean && received != piece) FuzzFail("plain data changed on the way in");
    if (op & 2) {
      if (write(pair.caller, piece.data(), piece.size()) < 0)
        FuzzFail(std::string("socket write: ") + std::strerror(errno));
      if (streamClean && !piece.empty() && ReadRemoteKey(line, burst).empty()) FuzzFail("a burst that gave no key");
    }
    pair.Drain();
    // A stream the line cannot decode any further counts as the caller
    // gone: the door reads no more and the call ends.
    if (line.CarrierLost()) break;
  }
  line.Close();
  return 0;
}
