#pragma once

struct DoorState;

// Step A of the start-of-call maintenance: a new day, a new month.
void DayRollOver(DoorState& st);
// Step B: the all-time best, and the fallback crowning.
void BestRollOver(DoorState& st);
