#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/disk.h"

// One player's standing for the month: a 211-byte record of TARVOLIN.DAT.
// Text fields hold the stored text without its padding blanks.
struct PlayerRecord {
  std::string PlayerName;  // 30 bytes
  std::int32_t MonthScore = 0;
  std::int32_t ReservedDay0 = 0;            // slot 0 of the day scores, never used
  std::array<std::int32_t, 31> DayScore{};  // day d at index d - 1
  std::string LastVisit;                    // 10 bytes, MM-DD-YYYY or "No Play"
  std::int16_t GamesPlayed = 0;
  std::int16_t SpareA = 0;
  std::int16_t GamesLeft = 0;
  std::int16_t SpareB = 0;
  std::string PlayRecord;  // 31 bytes of "X" / "O"
};

// Last month's champion and the best monthly score ever: the one 92-byte
// record of TARVOLIN.CHP.
struct ChampionRecord {
  std::uint16_t Reserved1 = 0, Reserved2 = 0;
  std::string ChampName;  // 30 bytes
  std::int32_t ChampScore = 0;
  std::string ChampDate;  // 10 bytes
  std::int16_t ChampSpare = 0;
  std::string BestName;  // 30 bytes
  std::int32_t BestScore = 0;
  std::int16_t MaintDayA = 0;
  std::int16_t MaintDayB = 0;
  std::uint16_t Reserved3 = 0, Reserved4 = 0;
};

// The month's player file a record was loaded from: the file itself, and
// the champion file's date, which every crowning of a month changes.
struct RecordSource {
  FileIdentity playerFile;
  std::string champDate;  // "" when there was no champion record
};

// The caller's record during a call: the record as it is to be stored,
// where it is stored, and which of its day scores is today's.
struct CallerRecord : PlayerRecord {
  int RecordNumber = 0;  // 0 until the record is loaded
  int ScoreDay = 0;      // the day number (1-31) of the load
  // The record as this call last loaded or saved it: a save writes only the
  // fields the call has changed since, over the record as it is then.
  PlayerRecord Stored;
  RecordSource Source;
  // The DayScore of ScoreDay: the points of the call's day, which stay on
  // that day when the call goes on past midnight.
  std::int32_t& TodayScore() { return DayScore.at(static_cast<std::size_t>(ScoreDay - 1)); }
  std::int32_t TodayScore() const { return DayScore.at(static_cast<std::size_t>(ScoreDay - 1)); }
};
