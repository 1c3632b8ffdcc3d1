#pragma once

struct DoorState;

// Finds or adds the caller's record; sets CurrentPlayer, MayPlay,
// PreviousVisit, TodayNumber and the games left in this call.
void LoadPlayer(DoorState& st);
// Writes CurrentPlayer back into its record.
void SavePlayer(DoorState& st);
// Saves, then raises the all-time best monthly score if beaten.
void UpdateBest(DoorState& st);
