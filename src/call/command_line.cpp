#include "call/command_line.h"

#include <string>
#include <vector>

#include "base/errors.h"
#include "call/door_state.h"
#include "call/door_text.h"
#include "platform/program_starter.h"

namespace {
constexpr int kBadCommandLine = 255;

// The command line as the door reads it: leading blanks dropped, cut at the
// first CR or NUL, letters in upper case.
std::string NormalisedCommandLine(const std::string& raw) {
  std::string text = raw.substr(std::min(raw.find_first_not_of(' '), raw.size()));
  std::size_t end = text.find_first_of(std::string("\r\0", 2));
  if (end != std::string::npos) text.erase(end);
  return UpperCase(text);
}

// Hands over to the setup program; returns only by throwing when it could
// not be started.
[[noreturn]] void StartSetupProgram(Call& st) {
  st.StartupStep = 9;
  std::string program = "./" + kGameCode + "_SETUP.COM";
  int error = st.io.starter.ReplaceWith(program);
  throw DoorError(DoorErrorNumber(error), "cannot start " + program);
}

// Blank-separated words; a third word is a failure.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  auto complete = [&] {
    if (word.empty()) return;
    if (words.size() == 2) throw DoorError(kBadCommandLine, "too many command line parameters");
    words.push_back(word);
    word.clear();
  };
  for (char c : text) {
    if (c == ' ')
      complete();
    else
      word.push_back(c);
  }
  complete();
  words.resize(2);
  return words;
}
}  // namespace

void ParseCommandLine(Call& st, CallSettings& settings) {
  std::string text = NormalisedCommandLine(settings.CommandLine);
  if (text.empty()) StartSetupProgram(st);
  st.StartupStep = 1;
  std::vector<std::string> words = SplitWords(text);
  if (words[0] == "SETUP") StartSetupProgram(st);
  if (words[1] == "LOCAL") {
    settings.ConfigFile = words[0];
    settings.LocalMode = true;
  } else if (words[1].empty() || words[1] == "CONSOLE") {
    settings.ConfigFile = words[0];
    settings.LocalMode = false;
    settings.SysopConsoleAsked = !words[1].empty();
  } else {
    st.StartupStep = 2;
    throw DoorError(kBadCommandLine, "invalid command line parameters");
  }
}
