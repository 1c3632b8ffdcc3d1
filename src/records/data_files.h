#pragma once
#include <functional>
#include <string>
#include <vector>

#include "records/record_codec.h"
#include "records/shared_file.h"

struct DoorState;

// TARVOLIN.DAT, TARVOLIN.CHP and TARVOLIN.TMP of the door's directory.
std::string PlayerFilePath(const DoorState& st);
std::string ChampionFilePath(const DoorState& st);
std::string MaintenanceFlagPath(const DoorState& st);

// The access kind to open with: `kind` in multi-node operation, Plain in
// single-node operation.
Access AccessFor(const DoorState& st, Access kind);

// Runs one group of file accesses; in multi-node operation a refused access
// repeats the whole group after the lock-retry pause. LockRetries is 0
// again once the group has closed its files.
void FileGroup(DoorState& st, const std::function<void()>& accesses);

// The whole player file, read in one go (opened Shared); empty if missing.
Bytes ReadPlayerFile(DoorState& st);
// The whole champion file, read in one go (opened Shared); empty if missing.
Bytes ReadChampionFile(DoorState& st);

// Record numbers of the player file ranked by MonthScore, highest first;
// equal scores keep record order.
std::vector<int> RankByMonthScore(ByteView playerFile);

// Today's date text MM-DD-YYYY.
std::string TodayText(DoorState& st);

// Deletes a data file; in multi-node operation only once no other node has
// it open (opened Exclusive first). A missing file is no error.
void DeleteDataFile(DoorState& st, const std::string& path);

// n / 2 rounded to the nearest whole number, halves to the even one (the
// centring of the standings' title lines).
int HalfRoundedToEven(int n);
// `text` with blanks in front to fill `width` columns (longer texts whole).
std::string RightAligned(const std::string& text, std::size_t width);
// A score as the standings show it: comma-grouped digits.
std::string ScoreText(std::int32_t score);
// The stored DayScore of `day` (1-31) of a player record; 0 for other days.
std::int32_t DayScoreOf(const PlayerRecord& rec, int day);
