#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/player_record.h"

// The one place where TARVOLIN.DAT and TARVOLIN.CHP records become bytes and
// back: little-endian integers, blank-padded text, every byte a field, so an
// existing file decodes and re-encodes to exactly the bytes it held.

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline constexpr std::size_t kPlayerRecordSize = 211;
inline constexpr std::size_t kChampionRecordSize = 92;
inline constexpr std::size_t kNameWidth = 30;
inline constexpr int kDaysInRecord = 31;
// Error number for a data file whose contents cannot be a record ("input
// past end of file"): fatal, and nothing is written over the file.
inline constexpr int kBadRecordFileError = 62;

// The 211 bytes of a player record.
Bytes EncodePlayer(const PlayerRecord& record);
// The player record in the first 211 bytes of `bytes` (fewer throw DoorError).
PlayerRecord DecodePlayer(ByteView bytes);
// The 92 bytes of the champion record.
Bytes EncodeChampion(const ChampionRecord& record);
// The champion record in the first 92 bytes of `bytes` (fewer throw).
ChampionRecord DecodeChampion(ByteView bytes);
// The champion record of a whole TARVOLIN.CHP: none for an empty file; a
// file too short for the record throws DoorError(kBadRecordFileError).
std::optional<ChampionRecord> ChampionFromFile(ByteView file);

// Number of whole player records in a file of `length` bytes; trailing
// bytes of a cut-off record do not count.
int PlayerCount(std::size_t length);
// Byte offset of player record `number` (from 1).
std::int64_t PlayerOffset(int number);
// The bytes of player record `number` (from 1) of a whole file image.
ByteView PlayerBytes(ByteView file, int number);
std::span<std::uint8_t> MutablePlayerBytes(std::span<std::uint8_t> file, int number);

// A name as records compare it: at most the first 30 characters, trailing
// blanks removed, letter case kept.
std::string_view NameKey(std::string_view name);
// True when the stored name of the player record equals `key` (a NameKey).
bool PlayerNameIs(ByteView record, std::string_view key);
// The stored PlayerName field as is, all 30 bytes with their padding.
std::string PaddedPlayerName(ByteView record);
// The stored MonthScore of a player record.
std::int32_t StoredMonthScore(ByteView record);
// Sets the stored GamesLeft of a player record in place.
void StoreGamesLeft(std::span<std::uint8_t> record, std::int16_t gamesLeft);

// A fresh record for a player's first call of the month.
PlayerRecord NewPlayerRecord(const std::string& name, int gamesLeft);
// Mark `day` (1-31) of a playing record text as stored (a blank past its end).
char PlayMark(const std::string& playRecord, int day);
// Sets mark `day` (1-31) of a playing record text.
void SetPlayMark(std::string& playRecord, int day, char mark);
