#include "call/drop_file.h"

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"
#include "call/configuration.h"
#include "call/door_state.h"
#include "call/door_text.h"
#include "platform/clock.h"
#include "platform/line_selector.h"
#include "platform/serial_line.h"

namespace {
constexpr std::size_t kDropLines = 60;
constexpr int kUnknownDropFile = 255;
constexpr int kIllegalFunctionCall = 5;
constexpr int kCommPortError = 57;
constexpr int kMinutesPerDay = 1440;
constexpr int kSecondsPerMinute = 60;

// The drop file's lines, numbered from 1; lines past the end are empty.
class DropLines {
 public:
  explicit DropLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  const std::string& operator[](std::size_t n) const {
    static const std::string kEmpty;
    return n >= 1 && n <= lines_.size() ? lines_[n - 1] : kEmpty;
  }

 private:
  std::vector<std::string> lines_;
};

// What a drop file says about the caller.
struct CallerInfo {
  std::string name;
  int minutes = 0;
  int graphics = 0;
  bool local = false;
  std::string baud;           // remote callers only
  std::string inheritedLine;  // DOOR32.SYS: the handle to use
};

// Interprets the caller's name and minutes and sets the time first, as the
// failures of the later fields are reported as the time step's.
using FormatReader = void (*)(Call&, const DropLines&, CallerInfo&);

void ReadCallInfo(Call& st, const DropLines& l, CallerInfo& c) {
  static const char* const kSpeeds[] = {"2400", "300", "1200", "9600", "19200", "LOCAL", "38400", "57600"};
  c.name = l[1];
  SetTimeLeft(st, RoundedNumber(l[5]));
  c.graphics = l[6] == "COLOR" ? 1 : 0;
  c.local = l[28] == "LOCAL";
  int code = RoundedNumber(l[2]);
  c.baud = code >= 0 && code <= 7 ? kSpeeds[code] : "";
}

void ReadSpitfire(Call& st, const DropLines& l, CallerInfo& c) {
  c.name = l[2];
  SetTimeLeft(st, RoundedNumber(l[7]));
  c.graphics = l[9] == "TRUE" ? 1 : 0;
  c.local = RoundedNumber(l[5]) == 0;
  c.baud = StripBlanks(l[5]);
}

void ReadDoorSys(Call& st, const DropLines& l, CallerInfo& c) {
  c.name = l[10];
  SetTimeLeft(st, RoundedNumber(l[19]));
  c.graphics = l[20] == "GR" ? 1 : 0;
  c.local = l[1] == "COM0:";
  c.baud = StripBlanks(l[2]);
}

void ReadDorInfo(Call& st, const DropLines& l, CallerInfo& c) {
  c.name = StripBlanks(l[7]) + " " + StripBlanks(l[8]);
  SetTimeLeft(st, RoundedNumber(l[12]));
  c.graphics = l[10] == "0" ? 0 : 1;
  c.local = l[4] == "COM0";
  if (c.local) return;
  // "2400 BAUD,N,8,1", or the speed alone ("57600") as some packages write it.
  std::size_t blank = l[5].find(' ');
  std::string speed = StripBlanks(l[5].substr(0, blank));
  bool numberAlone = !speed.empty() && speed.find_first_not_of("0123456789") == std::string::npos;
  if (blank == std::string::npos && !numberAlone)
    throw DoorError(kIllegalFunctionCall, "speed line '" + l[5] + "' has no blank");
  c.baud = speed;
}

// DOOR32.SYS line 9, the caller's minutes. WWIV writes seconds there (2880
// for 48 minutes, always a whole number of minutes): a count above a day's
// minutes can only be seconds, and so is WWIV's count (line 4 names the BBS).
int Door32Minutes(const DropLines& l) {
  int count = RoundedNumber(l[9]);
  bool wwiv = UpperCase(StripBlanks(l[4])).rfind("WWIV", 0) == 0 && count % kSecondsPerMinute == 0;
  return count > kMinutesPerDay || wwiv ? count / kSecondsPerMinute : count;
}

// The caller's line DOOR32.SYS names, or "" for the configured one. The
// handle counts only when it is what the comm type says (2: a socket, 1: a
// serial line or pty); comm type 0, a negative handle or one that is not
// open leaves the caller on the configured line. With the setting DOOR32
// the caller is on the handle whatever the comm type: BBS packages that
// write comm type 0 for a socket they hand over, and that in another mode
// keep the same socket open in the door while reading it themselves.
std::string Door32Line(int commType, int handle, bool handleWhateverType) {
  HandleKind kind = InheritedHandleKind(handle);
  std::string fd = "fd:" + std::to_string(handle);
  if (handleWhateverType) {
    bool telnet = commType == 2 || (commType != 1 && kind == HandleKind::Socket);
    return fd + (telnet ? ":telnet" : ":serial");
  }
  if (commType == 2 && kind == HandleKind::Socket) return fd + ":telnet";
  if (commType == 1 && kind == HandleKind::Terminal) return fd + ":serial";
  return "";
}

// DOOR32.SYS: line 1 comm type (0 local, 1 serial, 2 telnet), line 2 the
// inherited descriptor, line 3 speed, line 6 name, line 9 minutes, line 10
// emulation (0 plain text). Comm type 0 is still a caller, on the
// configured line, not the sysop at the console; only the log's speed says
// "Local".
void ReadDoor32(Call& st, const DropLines& l, CallerInfo& c) {
  c.name = l[6];
  SetTimeLeft(st, Door32Minutes(l));
  c.graphics = RoundedNumber(l[10]) == 0 ? 0 : 1;
  int commType = RoundedNumber(l[1]);
  c.baud = commType == 0 ? "Local" : StripBlanks(l[3]);
  c.inheritedLine = Door32Line(commType, RoundedNumber(l[2]), CallerOnDoor32Handle(st.settings.Config.ComPort));
}

FormatReader SelectFormat(const std::string& dropFileName) {
  std::string name = UpperCase(dropFileName);
  if (name == "CALLINFO.BBS") return ReadCallInfo;
  if (name == "SFDOORS.DAT") return ReadSpitfire;
  if (name == "DOOR.SYS") return ReadDoorSys;
  if (name == "DOOR32.SYS") return ReadDoor32;
  if (name.rfind("DORINFO", 0) == 0) return ReadDorInfo;
  return nullptr;
}

// The text with every control code (0-31 and 127) replaced by "?": the
// caller's name is shown to other callers in the standings and bulletins,
// and it and the speed are written to the log, where a stray escape would
// act instead of showing.
std::string WithoutControlCodes(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text;
}

// The drop file's path: as configured, or, when no file has that exact
// name, a file of its directory whose name differs only in letter case
// (Linux BBS packages often write door.sys or door32.sys).
std::string FindDropFile(Disk& disk, const std::string& path) {
  if (path.empty() || disk.Exists(path)) return path;
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string wanted = UpperCase(slash == std::string::npos ? path : path.substr(slash + 1));
  std::string found;
  for (const std::string& name : disk.List(dir))
    if (UpperCase(name) == wanted && (found.empty() || name < found)) found = name;
  if (found.empty()) return path;
  return slash == std::string::npos ? found : dir + found;
}
}  // namespace

void ReadDropFile(Call& st, CallSettings& settings) {
  st.StartupStep = 6;
  TextFileReader file(st.io.disk, FindDropFile(st.io.disk, settings.Config.DropFilePath));
  st.StartupStep = 7;
  DropLines lines(file.ReadLines(kDropLines));
  FormatReader reader = SelectFormat(settings.Config.DropFileName);
  if (reader == nullptr) {
    st.StartupStep = 10;
    throw DoorError(kUnknownDropFile, "unknown drop file " + settings.Config.DropFileName);
  }
  CallerInfo caller;
  reader(st, lines, caller);
  settings.GraphicsMode = caller.graphics;
  settings.LocalMode = caller.local;
  settings.BaudText = caller.local ? "Local" : WithoutControlCodes(caller.baud);
  settings.InheritedLine = caller.local ? "" : caller.inheritedLine;
  settings.UserName = WithoutControlCodes(UpperCase(StripBlanks(caller.name)));
  if (!settings.LocalMode) OpenSerialPort(st);
}

void SetTimeLeft(Call& st, int minutes) {
  st.StartupStep = 8;
  if (minutes > 99) minutes = 99;
  if (minutes < -32768) minutes = -32768;  // the BBS's minutes are a 16-bit count
  st.time.SecondsLeft = minutes * 60 - 5;
  double now = st.io.clock.SecondsSinceMidnight();
  double untilMaintenance = 86400 - now - 5;
  auto untilRounded = static_cast<std::int32_t>(std::rint(untilMaintenance));
  if (untilRounded < st.time.SecondsLeft && st.settings.MultiNode) {
    // Every call of a multi-node board ends 5 seconds before midnight.
    st.time.MaintenanceMinutes = static_cast<std::int32_t>(std::rint(untilMaintenance / 60));
    st.time.SecondsLeft = untilRounded;
    st.time.Deadline = 86395;
  } else {
    st.time.MaintenanceMinutes = 0;
    st.time.Deadline = static_cast<std::int32_t>(std::rint(now + st.time.SecondsLeft));
  }
  st.time.StartTime = static_cast<std::int32_t>(std::rint(now));
}

void OpenSerialPort(Call& st) {
  LineSettings settings;
  settings.port = st.settings.InheritedLine.empty() ? st.settings.Config.ComPort : st.settings.InheritedLine;
  settings.utf8 = CallerWantsUtf8(st.settings.Config.CallerCharset);
  st.io.serial.Open(settings);
  std::string why = st.io.serial.OpenError();
  if (!why.empty()) {
    // No caller to play for: a fatal error, so the sysop finds it in the
    // error file (the BBS rarely keeps what the door says on stderr).
    st.StartupStep = 0;
    throw DoorError(kCommPortError, "no usable caller's line: " + why);
  }
  st.io.serial.SetCarrierMode(1);
  st.screens.caller = CallerLine::Open;
}
