#pragma once
// Player files of a busy board for the benchmarks: realistic names and
// scores, made with the records codec, plus the plain sequential file
// accesses that the record steps are measured against.
#include <string>
#include <vector>

#include "records/record_codec.h"

namespace bench {

// The date every benchmark call takes place on.
inline constexpr const char* kToday = "12-12-2026";
inline constexpr int kTodayNumber = 12;

// A month's player file of `players` records (the same bytes for the same
// count): unique names, scores from a skewed spread of games and jumps.
const Bytes& PlayerFile(int players);
// The name stored in record `number` (from 1) of that file.
std::string NameOfRecord(int players, int number);

// Writes `bytes` as the whole file at `path`.
void WriteWholeFile(const std::string& path, const Bytes& bytes);
// Cuts the file at `path` to `length` bytes.
void CutFile(const std::string& path, std::size_t length);

// Reads the file once from start to end in 64 KiB pieces; seconds taken.
double ReadOnceSeconds(const std::string& path);
// As ReadOnceSeconds, then writes `record` over the file's last record
// before closing it: a caller's record found and written back.
double ReadAndWriteRecordSeconds(const std::string& path, const Bytes& record);
// Reads the file once and writes each piece back in place; seconds taken.
double ReadWriteOnceSeconds(const std::string& path);
// Writes `text` over the file at `path` (made if missing) in one write;
// seconds taken.
double WriteFileSeconds(const std::string& path, const std::string& text);
// Opens the champion file, reads its record and, if `write`, writes it
// back, then closes it; seconds taken.
double ChampionSeconds(const std::string& path, bool write);
// Deletes the file; seconds taken.
double DeleteSeconds(const std::string& path);

// The sort of the player file by MonthScore, highest first, two records
// in memory at a time, neighbours exchanged in the file: the way a program
// short of memory would do it. Seconds taken.
double RecordAtATimeBubbleSortSeconds(const std::string& path);

// Seconds on a monotonic clock.
double Now();

}  // namespace bench
