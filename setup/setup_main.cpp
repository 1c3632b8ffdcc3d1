// TV_SETUP.COM: writes the door's configuration file TARVOLIN.CFG, asking
// for each line (the current value is the default), or from options for a
// scripted install.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "base/text.h"
#include "config_file.h"
#include "setup_fields.h"

namespace {
constexpr int kBadUsage = 2;

struct Options {
  std::string file = "TARVOLIN.CFG";
  bool write = false;                // no questions: write at once
  std::map<int, std::string> given;  // line index -> value from the command line
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: TV_SETUP.COM [--file=NAME] [--OPTION=VALUE ...] [--write]\n"
               "Writes the Tarvolin configuration file (TARVOLIN.CFG unless --file says;\n"
               "the name is stored in capitals, as the door reads it, with no directory).\n"
               "Without --write every line is asked, with the current value as the default;\n"
               "with --write the values come from the options, the existing file, or the\n"
               "defaults, and nothing is asked. Options, one per line of the file:\n");
  for (const auto& f : kConfigFields) std::fprintf(out, "  --%-16s %s\n", f.option, f.question);
}

int FieldIndex(const std::string& option) {
  for (int i = 0; i < kConfigLines; ++i) {
    if (option == kConfigFields[i].option) return i;
  }
  return -1;
}

// The configuration file's name from --file: the door looks for it in its
// own directory under the name in capitals (it reads its command line in
// capitals), so the name is stored that way. False (after a message) for a
// name with a directory part.
bool TakeFileName(const std::string& given, Options& o) {
  if (given.find('/') != std::string::npos) {
    std::fprintf(stderr,
                 "TV_SETUP: --file=%s: give a name without a directory. The door opens its configuration\n"
                 "file in its own directory under the name on its command line in capitals\n"
                 "(TARVOLIN NODE3.CFG); write the file there, in the door directory.\n",
                 given.c_str());
    return false;
  }
  o.file = UpperCase(given);
  if (o.file != given)
    std::printf("The door reads its command line in capitals: %s is written as %s.\n", given.c_str(), o.file.c_str());
  return true;
}

// Reads the command line; false (after a message) when it is wrong.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::size_t eq = arg.find('=');
    std::string name = arg.substr(0, eq);
    if (arg == "--write") {
      o.write = true;
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      std::exit(0);
    } else if (name == "--file" && eq != std::string::npos && eq + 1 < arg.size()) {
      if (!TakeFileName(arg.substr(eq + 1), o)) return false;
    } else if (name.rfind("--", 0) == 0 && eq != std::string::npos && FieldIndex(name.substr(2)) >= 0) {
      o.given[FieldIndex(name.substr(2))] = arg.substr(eq + 1);
    } else {
      std::fprintf(stderr, "TV_SETUP: unknown option '%s'\n\n", arg.c_str());
      PrintUsage(stderr);
      return false;
    }
  }
  return true;
}

// Starting values: the existing file, else the defaults; then the options.
bool StartingValues(const Options& o, ConfigLines& lines) {
  int count = 0;
  bool exists = ReadConfigFile(o.file, lines, count);
  for (int i = count; i < kConfigLines; ++i) lines[i] = kConfigFields[i].fallback;
  bool ok = true;
  for (const auto& [index, value] : o.given) {
    std::string error = CheckAnswer(kConfigFields[index], value, lines[index]);
    if (!error.empty()) {
      std::fprintf(stderr, "TV_SETUP: --%s=%s: %s\n", kConfigFields[index].option, value.c_str(), error.c_str());
      ok = false;
    }
  }
  if (exists) std::printf("Current settings read from %s.\n", o.file.c_str());
  return ok;
}

// Asks one line until the answer is good; false at the end of input.
bool Ask(const ConfigField& field, std::string& value) {
  for (;;) {
    std::printf("%s\n  [%s]: ", field.question, ShownValue(field, value).c_str());
    std::fflush(stdout);
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    if (StripBlanks(answer).empty()) answer = ShownValue(field, value);
    std::string stored;
    std::string error = CheckAnswer(field, answer, stored);
    if (error.empty()) {
      value = stored;
      return true;
    }
    std::printf("  %s\n", error.c_str());
  }
}

// Checks every line before a write without questions (a line may be
// missing or wrong in an old file); the values are stored in their checked
// form.
bool CheckComplete(ConfigLines& lines) {
  bool ok = true;
  for (int i = 0; i < kConfigLines; ++i) {
    std::string error = CheckAnswer(kConfigFields[i], ShownValue(kConfigFields[i], lines[i]), lines[i]);
    if (!error.empty()) {
      std::fprintf(stderr, "TV_SETUP: line %d (--%s) \"%s\": %s\n", i + 1, kConfigFields[i].option, lines[i].c_str(),
                   error.c_str());
      ok = false;
    }
  }
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  Options o;
  ConfigLines lines;
  if (!ParseOptions(argc, argv, o) || !StartingValues(o, lines)) return kBadUsage;
  if (!o.write) {
    std::printf("Tarvolin setup: press Enter to keep the value in brackets.\n\n");
    for (int i = 0; i < kConfigLines; ++i) {
      if (!Ask(kConfigFields[i], lines[i])) {
        std::printf("\nSetup cancelled; %s was not written.\n", o.file.c_str());
        return 1;
      }
    }
  } else if (!CheckComplete(lines)) {
    return kBadUsage;
  }
  std::string error = WriteConfigFile(o.file, lines);
  if (!error.empty()) {
    std::fprintf(stderr, "TV_SETUP: cannot write %s: %s\n", o.file.c_str(), error.c_str());
    return 1;
  }
  std::printf("%s written.\n", o.file.c_str());
  return 0;
}
