#pragma once

struct Call;

// Finds or adds the caller's record; sets CurrentPlayer, MayPlay,
// PreviousVisit, TodayNumber and the games left in this call.
void LoadPlayer(Call& st);
// Writes CurrentPlayer back into its record.
void SavePlayer(Call& st);
// Saves, then raises the all-time best monthly score if beaten.
void UpdateBest(Call& st);
