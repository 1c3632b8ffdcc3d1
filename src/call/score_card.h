#pragma once

struct DoorState;

// The standings screen; saveFirst saves the caller's record first.
void ShowScoreCard(DoorState& st, bool saveFirst);
