// Bytes and writes on the caller's line: a whole call on the test doubles,
// marked at each key the caller presses, so that the bytes and the writes
// (SendText calls: each is one write of the real line) of the main menu, a
// fresh game screen, a redraw and one jump can be counted. Prints one JSON
// object (segments with bytes, writes and empty writes, and their bytes in
// hex for the whole-process comparison).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "call/door_main.h"
#include "call/door_state.h"
#include "call/fake_call.h"
#include "platform/shared_file.h"
#include "platform/test_directory.h"

namespace {

// The caller's line, counting every write (SendText call), empty ones
// included.
class CountingLine : public FakeSerialLine {
 public:
  void SendText(std::string_view text) override {
    if (isOpen && text.empty()) ++emptySends;
    FakeSerialLine::SendText(text);
  }
  int emptySends = 0;
};

// Where the line stood when the caller's next key arrived.
struct Mark {
  std::size_t sends, bytes;
  int emptySends;
};

// Scripted waiting that notes where the line stands each time a key of
// the script is handed to the door: everything before it answered the
// previous key.
class MarkingIdler : public ScriptedIdler {
 public:
  MarkingIdler(FakeClock& clock, FakeKeys& keys, CountingLine& line) : ScriptedIdler(clock, keys, line), line_(line) {}
  void Idle(double maxSeconds) override {
    std::size_t before = script.size();
    Mark here{line_.sends.size(), line_.sent.size(), line_.emptySends};
    ScriptedIdler::Idle(maxSeconds);
    if (script.size() < before) marks.push_back(here);
  }
  std::vector<Mark> marks;

 private:
  CountingLine& line_;
};

struct World {
  TestDirectory dir;  // the door's files, real ones as in a whole-process run
  PosixDisk disk{dir.dir};
  FakeClock clock;
  FakeKeys keys;
  LocalConsole console{keys};
  CountingLine line;
  MarkingIdler idler{clock, keys, line};
  FakeStarter starter;
  CallSettings settings;
  Call st{Adapters{clock, console, line, idler, starter, disk}, settings};
};

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

void WriteFile(const World& w, const std::string& name, const std::string& text) {
  std::ofstream(w.dir.Path(name), std::ios::binary) << text;
}

// The board and caller of the whole-process run as well: stdio, DOOR.SYS,
// 45 minutes, colour, code page 437, three games a day.
void WriteDoorFiles(const World& w) {
  WriteFile(w, "TARVOLIN.CFG",
            CrLf({"0", "N", "BENCH BBS", "Bench Sysop", "DOOR.SYS", "", "LOG", "BULLETIN.TXT", "BULLETIN.ANS",
                  "Tarvolin", "Welcome to the bench!", "CP437", "3"}));
  std::vector<std::string> drop(52, "");
  drop[0] = "COM1:";
  drop[1] = "2400";
  drop[9] = "Bench Caller";
  drop[18] = "45";
  drop[19] = "GR";
  WriteFile(w, "DOOR.SYS", CrLf(drop));
}

struct Segment {
  const char* name;
  int fromKey, toKey;  // marks: the answer to key fromKey, up to key toKey
  const char* mustShow;
};

// Keys: 0 "x" (banner), 1 "1" (menu: play), 2 "R", 3-8 one jump, 9 "D",
// 10 "Q", 11 "N".
const char* const kKeys[] = {"x", "1", "R", "8", "8", " ", "2", "2", " ", "D", "Q", "N"};
const Segment kSegments[] = {
    {"main menu", 0, 1, "[4] Don't Play"},
    {"fresh game screen", 1, 2, "Todays Score"},
    {"redraw (R)", 2, 3, "Todays Score"},
    {"one jump (8 8 Space 2 2 Space)", 3, 9, nullptr},
};

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

}  // namespace

int main() {
  World w;
  WriteDoorFiles(w);
  for (const char* key : kKeys) w.idler.script.push_back({ScriptEvent::Kind::Remote, key, 1.0});
  w.settings.CommandLine = "TARVOLIN.CFG";
  int code = RunDoor(w.st, w.settings);
  const std::vector<Mark>& marks = w.idler.marks;
  if (code != 0 || marks.size() != std::size(kKeys)) {
    std::fprintf(stderr, "line_bytes: the scripted call went wrong (exit %d, %zu keys taken)\n", code, marks.size());
    return 1;
  }
  std::printf("{\"segments\": [");
  bool ok = true;
  for (const Segment& s : kSegments) {
    const Mark& from = marks[static_cast<std::size_t>(s.fromKey)];
    const Mark& to = marks[static_cast<std::size_t>(s.toKey)];
    std::string bytes = w.line.sent.substr(from.bytes, to.bytes - from.bytes);
    if (s.mustShow && bytes.find(s.mustShow) == std::string::npos) {
      std::fprintf(stderr, "line_bytes: \"%s\" does not show %s\n", s.name, s.mustShow);
      ok = false;
    }
    std::printf("%s\n  {\"name\": \"%s\", \"bytes\": %zu, \"writes\": %zu, \"empty_writes\": %d, \"hex\": \"%s\"}",
                &s == kSegments ? "" : ",", s.name, bytes.size(), to.sends - from.sends,
                to.emptySends - from.emptySends, Hex(bytes).c_str());
  }
  std::printf("\n]}\n");
  return ok ? 0 : 1;
}
