#pragma once
#include <functional>

#include "call/call_end.h"

struct Call;

// Runs `body` as a call (the whole call, or in tests a part of one) and
// ends the call once, in this one place, however `body` ends: for a
// CallEnd the update of the records, the closing notice and the log entry
// (F10: the log entry alone); for a failure its start-up message, or the
// fatal report with its line in TARVOLIN.ERR; for a refusal its line in
// TARVOLIN.ERR and its start-up message. A failure while ending is
// reported once. Closes the caller's line; returns the exit code.
int RunCall(Call& st, const std::function<void(Call&)>& body);
// Appends the call's three-line entry to TARVOLIN.LOG when logging is on.
void WriteLogEntry(Call& st, ExitReasonCode code);
// Runs `access`; in multi-node operation an access refused by another node
// (error 70) is retried after 1-second pauses, at most 25 times, after which
// the refusal stands. The accesses are a group of their own (a count of
// retries afresh).
void WithLockRetry(Call& st, const std::function<void()>& access);
