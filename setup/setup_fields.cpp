#include "setup_fields.h"

#include <cctype>
#include <string_view>

#include "base/text.h"

const std::array<ConfigField, kConfigLines> kConfigFields = {{
    {"port",
     "Caller's line: 0 = standard input/output, 1-4 = COM1-COM4 (optionally /irq), a device path, or DOOR32 = "
     "the handle DOOR32.SYS names, whatever its comm type (WWIV's socket mode)",
     "0", FieldCheck::Port},
    {"multinode", "Several nodes share these files (multi-node operation) (Y/N)", "N", FieldCheck::YesNo},
    {"bbs-name", "Name of the BBS", "", FieldCheck::Required},
    {"sysop-name", "Sysop's name", "", FieldCheck::Required},
    {"drop-file", "Drop file (DOOR.SYS, DOOR32.SYS, DORINFO1.DEF, CALLINFO.BBS, SFDOORS.DAT)", "DOOR.SYS",
     FieldCheck::DropFile},
    {"drop-dir", "Directory of the drop file, ending in / (- for the door's own directory)", "", FieldCheck::Directory},
    {"log", "Keep the activity log TARVOLIN.LOG (Y/N)", "LOG", FieldCheck::YesNo, "LOG", "NOLOG"},
    {"ascii-bulletin", "Plain-text bulletin file (- for none: no bulletins are written)", "BULLETIN.TXT",
     FieldCheck::Optional},
    {"ansi-bulletin", "ANSI bulletin file (- for none: no bulletins are written)", "BULLETIN.ANS",
     FieldCheck::Optional},
    {"door-title", "Door title shown when the caller leaves", "Tarvolin", FieldCheck::Required},
    {"banner", "Your own line for the opening banner (up to 50 characters, - for none)", "", FieldCheck::Banner},
    {"charset", "Caller's character set: CP437 or UTF8", "CP437", FieldCheck::Charset},
    {"games", "Games a player may start per day", "3", FieldCheck::Games},
}};

namespace {
constexpr std::size_t kBannerLimit = 50;
constexpr int kMostGames = 999;
constexpr int kMostIrq = 15;
constexpr const char* kDoor32Port = "DOOR32";

bool IsNumber(std::string_view s, int low, int high) {
  if (s.empty() || s.size() > 4) return false;
  int value = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return value >= low && value <= high;
}

std::string CheckPort(const std::string& a) {
  if (UpperCase(a) == kDoor32Port) return "";
  if (!a.empty() && a[0] == '/') {
    return a.find(' ') == std::string::npos ? "" : "A device path may not contain blanks.";
  }
  std::string port = a.substr(0, a.find('/'));
  bool hasIrq = port.size() < a.size();
  if (port == "0" && !hasIrq) return "";
  if (IsNumber(port, 1, 4) && port.size() == 1 && (!hasIrq || IsNumber(a.substr(2), 1, kMostIrq))) return "";
  return "Give 0, a port 1-4 (with /irq 1-15 if you like, e.g. 2/5), a device path such as /dev/ttyUSB0, "
         "or DOOR32.";
}

std::string CheckDropFile(const std::string& a) {
  std::string name = UpperCase(a);
  for (const char* known : {"DOOR.SYS", "DOOR32.SYS", "CALLINFO.BBS", "SFDOORS.DAT"}) {
    if (name == known) return "";
  }
  if (name.rfind("DORINFO", 0) == 0 && name.find('/') == std::string::npos) return "";
  return "The door reads DOOR.SYS, DOOR32.SYS, DORINFOx.DEF, CALLINFO.BBS or SFDOORS.DAT.";
}

// Checks the answer of a yes/no line and stores the field's word for it.
std::string CheckYesNo(const ConfigField& f, const std::string& a, std::string& stored) {
  std::string answer = UpperCase(a);
  if (answer == "Y" || answer == "YES")
    stored = f.yes;
  else if (answer == "N" || answer == "NO")
    stored = f.no;
  else
    return "Answer Y or N.";
  return "";
}

std::string CheckText(const ConfigField& f, const std::string& a) {
  for (char c : a) {
    if (static_cast<unsigned char>(c) < 32) return "Control characters are not allowed.";
  }
  if (f.check == FieldCheck::Required && a.empty()) return "This line may not be empty.";
  if (f.check == FieldCheck::Banner && a.size() > kBannerLimit) return "At most 50 characters, please.";
  return "";
}
}  // namespace

std::string CheckAnswer(const ConfigField& field, const std::string& answer, std::string& stored) {
  std::string a = StripBlanks(answer);
  bool mayBeEmpty =
      field.check == FieldCheck::Optional || field.check == FieldCheck::Directory || field.check == FieldCheck::Banner;
  if (mayBeEmpty && a == "-") a.clear();  // "-" empties a line that may be empty
  std::string error;
  stored = a;
  switch (field.check) {
    case FieldCheck::Port:
      error = CheckPort(a);
      if (UpperCase(a) == kDoor32Port) stored = kDoor32Port;
      break;
    case FieldCheck::YesNo:
      return CheckYesNo(field, a, stored);
    case FieldCheck::DropFile:
      error = CheckDropFile(a);
      break;
    case FieldCheck::Directory:
      error = CheckText(field, a);
      if (!a.empty() && a.back() != '/') stored += '/';  // the drop file's name follows directly
      break;
    case FieldCheck::Charset:
      stored = UpperCase(a) == "UTF-8" ? "UTF8" : UpperCase(a);
      if (stored != "CP437" && stored != "UTF8") error = "Answer CP437 or UTF8.";
      break;
    case FieldCheck::Games:
      if (!IsNumber(a, 0, kMostGames))
        error = "Give a whole number from 0 to 999.";
      else
        stored = std::to_string(std::stoi(a));
      break;
    default:
      error = CheckText(field, a);
      break;
  }
  return error;
}

std::string ShownValue(const ConfigField& field, const std::string& stored) {
  if (field.check != FieldCheck::YesNo) return stored;
  return UpperCase(StripBlanks(stored)) == UpperCase(field.yes) ? "Y" : "N";
}
