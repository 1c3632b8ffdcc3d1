// The door's entry point: builds the real outside world of one call (clock,
// sysop's console, caller's line, idling, program start, files) and runs
// the call.
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>

#include "call/door_main.h"
#include "call/door_state.h"
#include "platform/clock.h"
#include "screen/console.h"
#include "platform/console_switch.h"
#include "platform/curses_terminal.h"
#include "platform/exec_starter.h"
#include "platform/line_selector.h"
#include "platform/line_signals.h"
#include "platform/poll_idler.h"
#include "platform/shared_file.h"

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

// The sysop's terminal behind the console, attached once the run mode is
// known; until then, and wherever no sysop is (a BBS's caller, unless the
// sysop asked for the console), the console is in memory and curses is
// never set up.
struct SysopScreen {
  SwitchableKeys keys;
  SwitchableRenderer renderer;
  std::unique_ptr<CursesTerminal> terminal;

  void Choose(DoorState& st, const LineSelector& line) {
    if (!SysopConsoleOnTerminal(st.LocalMode, st.SysopConsoleAsked, line, STDIN_FILENO)) return;
    terminal = OpenSysopTerminal(STDIN_FILENO, STDOUT_FILENO);
    if (!terminal) return;
    keys.SetTarget(terminal.get());
    renderer.SetTarget(terminal.get());
    // With a caller online a hang-up signal must still end the call in
    // order (points saved, call logged), not end the program outright.
    if (!st.LocalMode) InstallHangupSignals();
    st.io.console.Present();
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
  DoorState st{Adapters{clock, console, line, idler, starter, disk}};
  st.CommandLine = JoinArguments(argc, argv);
  st.RunModeKnown = [&](DoorState& s) { sysop.Choose(s, line); };

  return RunDoor(st);
}
