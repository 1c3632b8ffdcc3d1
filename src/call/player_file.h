#pragma once

struct Call;

// Holds the caller's name for the rest of the call (a name held by another
// call is refused: the call ends), then finds or adds the caller's record;
// sets CurrentPlayer, MayPlay, PreviousVisit, TodayNumber and the games left
// in this call.
void LoadPlayer(Call& st);
// Writes CurrentPlayer back into its record.
void SavePlayer(Call& st);
// Saves, then raises the all-time best monthly score if beaten.
void UpdateBest(Call& st);
