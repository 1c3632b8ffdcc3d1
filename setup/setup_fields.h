#pragma once
#include <array>
#include <string>

// How an answer for one line of the configuration is checked.
enum class FieldCheck {
  Port,       // 0, 1-4, 1-4/irq, a device path, or DOOR32
  YesNo,      // Y or N, stored as the field's yes/no words
  Required,   // any text, not empty
  Optional,   // any text, may be empty
  DropFile,   // the name of a drop file the door reads
  Directory,  // empty, or a directory the drop file's name can follow
  Banner,     // at most 50 characters, may be empty
  Charset,    // CP437 or UTF8
  Games,      // a whole number of games
};

// One line of TARVOLIN.CFG as the setup program asks for it.
struct ConfigField {
  const char* option;    // command-line option, without the leading "--"
  const char* question;  // what is asked
  const char* fallback;  // the value for a new file ("" when it must be given)
  FieldCheck check;
  const char* yes = "Y";  // YesNo: the stored words for the two answers
  const char* no = "N";
};

constexpr int kConfigLines = 13;
// The thirteen lines of the configuration file, in order.
extern const std::array<ConfigField, kConfigLines> kConfigFields;

// Checks `answer` for `field`: "" and the value to store in `stored`, or
// the reason it is refused.
std::string CheckAnswer(const ConfigField& field, const std::string& answer, std::string& stored);
// How a stored value is offered as the default answer (Y or N for the
// yes/no lines, the value itself otherwise).
std::string ShownValue(const ConfigField& field, const std::string& stored);
