#include "platform/line_signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace {
volatile sig_atomic_t g_hangup = 0;

struct SavedTerminal {
  volatile sig_atomic_t fd = -1;
  termios settings{};
};
std::array<SavedTerminal, 4> g_terminals;

// Signals that end the program at once; the terminals are put back first.
constexpr std::array<int, 7> kFatalSignals = {SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void OnHangup(int) { g_hangup = 1; }

void OnFatal(int sig) {
  for (auto& t : g_terminals) {
    if (t.fd >= 0) tcsetattr(t.fd, TCSANOW, &t.settings);
  }
  // The handler was installed with SA_RESETHAND: raising again ends the
  // program the way the signal would have.
  raise(sig);
}

void SetHandler(int sig, void (*handler)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}
}  // namespace

void InstallHangupSignals() {
  // No SA_RESTART: a blocked write or wait returns with EINTR so the
  // hang-up is noticed at once.
  SetHandler(SIGHUP, OnHangup, 0);
  SetHandler(SIGTERM, OnHangup, 0);
  SetHandler(SIGPIPE, SIG_IGN, 0);
}

void InstallLineSignals() {
  InstallHangupSignals();
  for (int sig : kFatalSignals) SetHandler(sig, OnFatal, SA_RESETHAND | SA_NODEFER);
}

bool HangupSignalled() { return g_hangup != 0; }

void ClearHangupSignal() { g_hangup = 0; }

void RememberTerminalSettings(int fd, const termios& settings) {
  ForgetTerminalSettings(fd);
  for (auto& t : g_terminals) {
    if (t.fd < 0) {
      t.settings = settings;
      t.fd = fd;
      return;
    }
  }
}

void ForgetTerminalSettings(int fd) {
  for (auto& t : g_terminals) {
    if (t.fd == fd) t.fd = -1;
  }
}
