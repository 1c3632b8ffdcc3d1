#pragma once

struct DoorState;

// Clears both screens and shows the opening picture TARVOLIN.ANS, if any.
void ShowDisplayFile(DoorState& st);
// Shows TARVOLIN.HPS page by page; leaves GameActive cleared.
void ShowInstructions(DoorState& st);
// Local console only: the shutter effect that blanks rows 1-23.
void WipeLocalScreen(DoorState& st);
