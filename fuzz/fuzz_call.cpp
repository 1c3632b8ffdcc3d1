// Whole calls on the test doubles with anything a caller or the sysop may
// type, at any moment: the door never fails, ends with exit code 0, and
// leaves one whole log entry and whole player records behind.
#include <regex>
#include <string>

#include "fuzz_world.h"

namespace {
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

void CheckFiles(const FakeCall& call) {
  static const std::regex kEntry("={58}\r\nIN: [^\r\n]*\r\nOUT: [0-9]{2}:[0-9]{2} [^\r\n]+\r\n");
  std::string log = call.ReadFile("TARVOLIN.LOG");
  if (!log.empty() && !std::regex_match(log, kEntry)) FuzzFail("the log is not one whole entry");
  if (call.ReadFile("TARVOLIN.DAT").size() % 211 != 0) FuzzFail("a partial player record");
  // The door has told what failed on standard error.
  if (!call.ReadFile("TARVOLIN.ERR").empty()) FuzzFail("a fatal error: " + call.ReadFile("TARVOLIN.ERR"));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::uint8_t choice = in.Byte();
  FakeCall call;
  call.WriteFile("TARVOLIN.CFG",
                 Lines({"0", choice & 1 ? "Y" : "N", "TEST BBS", "Test Sysop", "DOOR.SYS", "", "LOG", "BULLETIN.TXT",
                        "BULLETIN.ANS", "Tarvolin", "Welcome!", choice & 2 ? "UTF8" : "CP437", "2"}));
  std::string drop;
  for (int n = 1; n <= 52; ++n)
    drop += std::string(n == 1    ? "COM1:"
                        : n == 2  ? "2400"
                        : n == 10 ? "Fuzzy Caller"
                        : n == 19 ? "30"
                        : n == 20 ? (choice & 4 ? "GR" : "NG")
                                  : "") +
            "\r\n";
  call.WriteFile("DOOR.SYS", drop);
  call.WriteFile("TARVOLIN.ANS", "\x1b[2J\x1b[1;33mPICTURE\r\n");
  call.WriteFile("TARVOLIN.HPS", Lines({"How to play", "", "Jump pegs.", "\x1a"}));
  while (!in.Empty()) {
    std::uint8_t kind = in.Byte();
    double idle = (kind >> 2) * 0.5;
    switch (kind & 3) {
      case 0:
      case 1:
        call.Remote(std::string(in.Piece()), idle);
        break;
      case 2: {
        std::string key(in.Take(in.Byte() & 1 ? 2 : 1));
        if (key.size() == 2) key[0] = '\0';  // an extended key: NUL and its scan code
        call.Local(key, idle);
        break;
      }
      default:
        call.HangUp(idle);
        break;
    }
  }
  // The chat ends only with the sysop's ESC (it waits for nothing else), and
  // the call with the caller gone: both come after whatever was typed.
  call.Local("\x1b");
  call.HangUp();
  for (int i = 0; i < 3; ++i) call.Local("\x1b");
  if (call.Run("TARVOLIN.CFG") != 0) FuzzFail("an exit code other than 0");
  CheckFiles(call);
  return 0;
}
