#pragma once

struct Call;

// Clears both screens and shows the opening picture TARVOLIN.ANS, if any.
void ShowDisplayFile(Call& st);
// Shows TARVOLIN.HPS page by page; leaves GameActive cleared.
void ShowInstructions(Call& st);
// Local console only: the shutter effect that blanks rows 1-23.
void WipeLocalScreen(Call& st);
