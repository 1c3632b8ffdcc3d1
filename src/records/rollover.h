#pragma once
// The start-of-call maintenance of the data files: a new day clears the
// games left, a new month crowns last month's champion and starts a new
// player file, and the all-time best follows the month's scores.
#include <string>

#include "records/file_group.h"
#include "records/player_record.h"

// Step A for `today` (MM-DD-YYYY): a new day, a new month; makes the
// champion file when there is none. `champion` is the held record after.
void DayRollOver(const RecordFiles& files, const std::string& today, ChampionRecord& champion);
// Step B: the all-time best, and the fallback crowning.
void BestRollOver(const RecordFiles& files, const std::string& today, ChampionRecord& champion);
