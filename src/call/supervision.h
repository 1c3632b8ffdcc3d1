#pragma once

struct DoorState;

// Ends the call (ExitReason 8) when a connected caller's carrier is gone.
void CheckCarrier(DoorState& st);
// Recomputes the time left; ends the call when used up (in phase 2);
// redraws the minutes when they changed or `force` is -1.
void CheckTimeLimit(DoorState& st, int force);
// The in-game warning of minutes remaining.
void TimeWarning(DoorState& st);
// F1: one minute more, within limits.
void SysopTimeUp(DoorState& st);
// F2: one minute less when more than a minute is left.
void SysopTimeDown(DoorState& st);
// F10: sends the caller back to the BBS at once; does not return.
[[noreturn]] void ForceBackToBbs(DoorState& st);
// Draws the sysop's status lines on rows 24-25 of the local console.
void DrawStatusLines(DoorState& st);
