#pragma once
#include <termios.h>

// Process-wide signal handling for the caller's line. SIGHUP and SIGTERM
// (the BBS hanging up or killing the door) are only noted, so that the call
// ends through the carrier check with the caller's points saved and the call
// logged; SIGPIPE is ignored so that a closed socket shows as a failed write.

// Installs the handlers. Safe to call more than once.
void InstallLineSignals();
// Installs only the SIGHUP/SIGTERM handlers and the ignored SIGPIPE again,
// after something else (the sysop's terminal) has put its own in place.
void InstallHangupSignals();
// True once SIGHUP or SIGTERM has arrived.
bool HangupSignalled();
// Forgets an earlier SIGHUP/SIGTERM (for a fresh start).
void ClearHangupSignal();
// Remembers the settings to put back on terminal `fd` should the program die
// of a signal (SIGINT, SIGQUIT, SIGABRT, SIGSEGV, ...) before it restores
// them itself. At most a few terminals are remembered.
void RememberTerminalSettings(int fd, const termios& settings);
// The program has restored terminal `fd` itself.
void ForgetTerminalSettings(int fd);
