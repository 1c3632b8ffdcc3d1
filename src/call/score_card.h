#pragma once

struct Call;

// The standings screen; saveFirst saves the caller's record first.
void ShowScoreCard(Call& st, bool saveFirst);
