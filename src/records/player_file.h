#pragma once
// The caller's record in the player file, and the champion file's best
// score and first record.
#include <string>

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
PlayerLoad LoadPlayer(const RecordFiles& files, const std::string& userName, const std::string& today,
                      int gamesPerDay);
// Writes the caller's record back at its number (error 63 when none was
// loaded).
void SavePlayer(const RecordFiles& files, const CallerRecord& player);
// Saves, then raises the all-time best monthly score in the champion file
// if the caller beat it; `champion` is the record as it is now.
void UpdateBest(const RecordFiles& files, const CallerRecord& player, ChampionRecord& champion);
// Makes a new champion file for the month of `today` with both titles held
// by "Nobody" and step A marked done on `day` (and deletes the player
// file), unless another node made one meanwhile; `champion` is the record
// made or found.
void CreateChampionFile(const RecordFiles& files, const std::string& today, int day, ChampionRecord& champion);
