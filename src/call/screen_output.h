#pragma once
#include <string_view>

struct DoorState;

// Colours, optional cursor placement and PendingText on both screens; see
// the lineMode values: 0/-1 cursor stays behind the text, 1 line ended on
// both screens, 2 line ended remotely only, 3 remote only. Empties
// PendingText.
void PrintAt(DoorState& st, int row, int col, int fg, int bg, int lineMode);
// PrintAt(-1, -1, fg, bg, 0): PendingText at the cursor in new colours.
void SetColor(DoorState& st, int fg, int bg);
// Sets the local colours and sends the colour (or clear-screen) sequence.
void ApplyColors(DoorState& st, int fg, int bg);
// Blanks row `row` from `col` to column 80 on both screens.
void ClearToEndOfLine(DoorState& st, int row, int col);
// Local console only: scrolls (lines > 0 up, < 0 down) or blanks (0) a
// rectangle, new rows in attribute attr.
void ScrollWindow(DoorState& st, int top, int left, int bottom, int right, int lines, int attr);
// Local console only: the shutter effect that blanks rows 1-23.
void WipeLocalScreen(DoorState& st);
// Sends text to the caller unless no caller is connected (after checking
// the carrier); nothing local.
void SendToCaller(DoorState& st, std::string_view text);
