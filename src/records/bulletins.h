#pragma once
// The two bulletins: the month's standings with the champions, as an ANSI
// colour file and a plain-text file.
#include <string>

#include "records/file_group.h"
#include "records/player_record.h"
#include "records/standings.h"

// The names of the two bulletin files (configuration lines 9 and 8).
struct BulletinNames {
  const std::string& ansi;
  const std::string& plain;
};

// Rewrites both bulletins from the champion file (read again: `champion`
// is the record as it is now) and the ten highest scores of the player
// file. Nothing is written unless both names are given.
void WriteBulletins(const RecordFiles& files, const BulletinNames& names, ChampionRecord& champion,
                    const StandingsDays& days);
