#pragma once
#include <functional>
#include <string>
#include <vector>

struct DoorState;
class DoorError;

// The orderly end of a call for st.ExitReason; does not return.
[[noreturn]] void ExitDoor(DoorState& st);
// Appends the call's three-line entry to TARVOLIN.LOG when logging is on.
void WriteLogEntry(DoorState& st, int code);
// Closes the caller's line and ends the program with exit code 0.
[[noreturn]] void EndProgram(DoorState& st);
// Handles a failure that reached the top: the start-up message of the
// current StartupStep or the fatal error report. Does not return.
[[noreturn]] void ErrorTrap(DoorState& st, const DoorError& error);
// A start-up message on the local console alone (and the BBS's log of the
// door's complaints); ends the program with exit code 0.
[[noreturn]] void ShowStartupMessage(DoorState& st, const std::vector<std::string>& lines);
// Appends the line of a failure with error `number` to TARVOLIN.ERR.
void AppendErrorLine(DoorState& st, int number);
// The fatal error report on both screens and in TARVOLIN.ERR.
[[noreturn]] void FatalError(DoorState& st, int errorNumber);
// Runs `access`; in multi-node operation an access refused by another node
// (error 70) is retried after 1-second pauses, at most 25 times per group
// (st.LockRetries), then ends in the fatal error report.
void WithLockRetry(DoorState& st, const std::function<void()>& access);
