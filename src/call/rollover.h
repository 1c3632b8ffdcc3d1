#pragma once

struct Call;

// Step A of the start-of-call maintenance: a new day, a new month.
void DayRollOver(Call& st);
// Step B: the all-time best, and the fallback crowning.
void BestRollOver(Call& st);
