#pragma once

struct Call;

// Ends the call (carrier dropped) when a connected caller's carrier is
// gone, or the sysop's console is (its terminal closed, SIGHUP, SIGTERM);
// what was drawn for the caller goes out first.
void CheckCarrier(Call& st);
// Recomputes the time left; ends the call when used up (once the call is
// open); redraws the minutes when they changed or when `force`.
void CheckTimeLimit(Call& st, bool force);
// The in-game warning of minutes remaining.
void TimeWarning(Call& st);
// F1: one minute more, within limits.
void SysopTimeUp(Call& st);
// F2: one minute less when more than a minute is left.
void SysopTimeDown(Call& st);
// F10: tells the caller and ends the call at once, without the update of
// the records.
[[noreturn]] void ForceBackToBbs(Call& st);
// Draws the sysop's status lines on rows 24-25 of the local console.
void DrawStatusLines(Call& st);
