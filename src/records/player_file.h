#pragma once
// The caller's record in the player file, and the champion file's best
// score and first record.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "records/file_group.h"
#include "records/player_record.h"

// The caller's record as a call begins, with today's allowance.
struct PlayerLoad {
  CallerRecord player;
  bool mayPlay = false;       // games are left today
  int gamesLeft = 0;          // the games this call may start
  std::string previousVisit;  // the record's LastVisit before this call
};

// Finds the caller's record by `userName` (or adds it after the last
// record), gives a new day `gamesPerDay` games, marks the visit `today`
// (MM-DD-YYYY) and writes the record back.
PlayerLoad LoadPlayer(const RecordFiles& files, const std::string& userName, const std::string& today, int gamesPerDay);
// Writes the fields of the caller's record that this call changed since its
// load or last save over the record as it is now, under the exclusive open
// (error 63 when none was loaded). Writes nothing and returns false when
// the player file is no longer the month's file the record came from (the
// month changed, or the file was deleted) or the record at the caller's
// number is no longer the caller's.
bool SavePlayer(const RecordFiles& files, CallerRecord& player);
// Saves, then raises the all-time best monthly score in the champion file
// if the caller beat it; `champion` is the record as it is now. A save that
// wrote nothing raises nothing.
void UpdateBest(const RecordFiles& files, CallerRecord& player, ChampionRecord& champion);
// The byte of the hold file that stands for a player's name: a 64-bit hash
// of the name as records compare it, below 2^62.
std::int64_t HoldSlot(std::string_view userName);
// Holds the player `userName` for this call, on every node; none when
// another call holds the name.
std::unique_ptr<DiskHold> HoldPlayer(const RecordFiles& files, std::string_view userName);
// Makes a new champion file for the month of `today` with both titles held
// by "Nobody" and step A marked done on `day` (and deletes the player
// file), unless another node made one meanwhile; `champion` is the record
// made or found.
void CreateChampionFile(const RecordFiles& files, const std::string& today, int day, ChampionRecord& champion);
