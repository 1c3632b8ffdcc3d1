// The door's entry point: builds the real outside world of one call (clock,
// sysop's console, caller's line, idling, program start, files) and runs
// the call.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "call/door_main.h"
#include "call/door_state.h"
#include "platform/clock.h"
#include "platform/console_switch.h"
#include "platform/curses_terminal.h"
#include "platform/exec_starter.h"
#include "platform/line_selector.h"
#include "platform/line_signals.h"
#include "platform/poll_idler.h"
#include "platform/shared_file.h"
#include "screen/console.h"
#include "screen/cp437.h"

namespace {
// The DOS command line: the arguments joined by blanks.
std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

// A code-page-437 line for a terminal: UTF-8 on a Unicode one, else plain
// ASCII with "?" for what it cannot show.
std::string PlainText(const std::string& line, bool unicode) {
  if (unicode) return Cp437ToUtf8(line, true);
  std::string out;
  for (unsigned char c : line) out += c == 0 ? ' ' : c >= 32 && c < 127 ? static_cast<char>(c) : '?';
  return out;
}

// The sysop's terminal behind the console, attached once the run mode is
// known; until then, and wherever no sysop is (a BBS's caller, unless the
// sysop asked for the console), the console is in memory and curses is
// never set up.
struct SysopScreen {
  SwitchableKeys keys;
  SwitchableRenderer renderer;
  std::unique_ptr<CursesTerminal> terminal;

  void Choose(Call& st, const LineSelector& line) {
    if (!SysopConsoleOnTerminal(st.settings.LocalMode, st.settings.SysopConsoleAsked, line, STDIN_FILENO)) return;
    terminal = OpenSysopTerminal(STDIN_FILENO, STDOUT_FILENO);
    if (!terminal) return;
    keys.SetTarget(terminal.get());
    renderer.SetTarget(terminal.get());
    // A hang-up signal (the BBS's, or the sysop's window closing) must
    // still end the call in order (points saved, call logged), not end the
    // program outright, nor only put the terminal back.
    InstallHangupSignals();
    st.io.console.Present();
  }

  // Gives the terminal back (curses leaves its screen, so the console's
  // text goes with it) and prints `lastWords` on the terminal's normal
  // screen, where they stay after the door ends. Nothing without a terminal:
  // the standard output may then be the caller's line.
  void Release(const std::vector<std::string>& lastWords) {
    if (!terminal) return;
    const bool unicode = terminal->Unicode();
    keys.SetTarget(nullptr);
    renderer.SetTarget(nullptr);
    terminal.reset();
    std::string text;
    for (const std::string& line : lastWords) text += PlainText(line, unicode) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
};
}  // namespace

int main(int argc, char** argv) {
  InstallLineSignals();
  // Under the BBS's file-size limit a write past it must fail like a full
  // disk (reported, files left whole) instead of killing the door mid-write.
  std::signal(SIGXFSZ, SIG_IGN);
  SystemClock clock;
  SysopScreen sysop;
  LocalConsole console(sysop.keys, &sysop.renderer);
  LineSelector line;
  PollIdler idler(line, console);
  ExecStarter starter;
  PosixDisk disk;
  CallSettings settings;
  settings.CommandLine = JoinArguments(argc, argv);
  Call st{Adapters{clock, console, line, idler, starter, disk}, settings};
  st.RunModeKnown = [&](Call& s) { sysop.Choose(s, line); };

  const int code = RunDoor(st, settings);
  sysop.Release(st.LastWords);
  return code;
}
