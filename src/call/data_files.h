#pragma once
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "records/record_codec.h"
#include "platform/shared_file.h"

struct Call;

// TARVOLIN.DAT, TARVOLIN.CHP and TARVOLIN.TMP of the door's directory.
std::string PlayerFilePath(const Call& st);
std::string ChampionFilePath(const Call& st);
std::string MaintenanceFlagPath(const Call& st);

// The access kind to open with: `kind` in multi-node operation, Plain in
// single-node operation.
Access AccessFor(const Call& st, Access kind);

// Runs one group of file accesses; in multi-node operation a refused access
// repeats the whole group after the lock-retry pause.
void FileGroup(Call& st, const std::function<void()>& accesses);

// The whole champion file, read in one go (opened Shared); empty if missing.
Bytes ReadChampionFile(Call& st);

// The whole records of the open player file, about 64 KiB at a time,
// through one buffer that is never cleared (each read fills it). Made on
// the stack, so that its pages stay mapped from one pass to the next.
class PlayerPieces {
 public:
  static constexpr std::size_t kRecordsPerPiece = 310;
  explicit PlayerPieces(const SharedFile& file);
  // The next piece of whole records; false after the last. A file cut
  // short meanwhile ends at its last whole record.
  bool Next(std::span<std::uint8_t>& piece);
  // The number of the first record of the current piece.
  int First() const { return first_; }

 private:
  const SharedFile& file_;
  int count_;
  std::array<std::uint8_t, kRecordsPerPiece * kPlayerRecordSize> buffer_;
  int first_ = 0, next_ = 1;
};

// Calls `visit(number, bytes)` for each whole record of the open player
// file, in order, so that a file of any length passes through a small
// buffer; stops when `visit` returns false.
template <typename Visit>
void ScanPlayers(const SharedFile& playerFile, Visit&& visit) {
  PlayerPieces pieces(playerFile);
  for (std::span<std::uint8_t> piece; pieces.Next(piece);)
    for (std::size_t at = 0; at < piece.size(); at += kPlayerRecordSize)
      if (!visit(pieces.First() + static_cast<int>(at / kPlayerRecordSize), ByteView(piece.subspan(at, kPlayerRecordSize))))
        return;
}

// Lets `change(number, bytes)` alter each whole record in place and writes
// the records back piece by piece; a cut-off record at the end stays as it
// was.
template <typename Change>
void RewritePlayers(SharedFile& playerFile, Change&& change) {
  PlayerPieces pieces(playerFile);
  for (std::span<std::uint8_t> piece; pieces.Next(piece);) {
    for (std::size_t at = 0; at < piece.size(); at += kPlayerRecordSize)
      change(pieces.First() + static_cast<int>(at / kPlayerRecordSize), piece.subspan(at, kPlayerRecordSize));
    playerFile.WriteAt(PlayerOffset(pieces.First()), piece);
  }
}

// The bytes of record `number` of the open player file; empty when the
// file holds no such whole record.
Bytes ReadPlayerBytes(const SharedFile& playerFile, int number);
// The player file opened for reading (Shared in multi-node operation), or
// none when there is no player file.
std::unique_ptr<SharedFile> OpenPlayerFileToRead(Call& st);

// This month's ranking by MonthScore, highest first, equal scores in record
// order: the table of (record number, score) pairs from one pass over the
// player file. Ranks are put in order only as far as they are asked for, so
// the first page of a long list, or the top ten, costs no whole sort.
class Ranking {
 public:
  Ranking() = default;
  explicit Ranking(const SharedFile& playerFile);
  int Count() const { return static_cast<int>(table_.size()); }
  // The record number at `rank` (1 to Count()).
  int RecordAt(int rank);

 private:
  struct Entry {
    std::int32_t score;
    int number;
  };
  std::vector<Entry> table_;
  int ordered_ = 0;  // ranks 1 to ordered_ are in place
};

// The records of the `count` highest MonthScores of the open player file,
// highest first, equal scores in record order: ranks 1 to `count` gathered
// in the one pass, without a table of every player.
std::vector<Bytes> TopPlayers(const SharedFile& playerFile, int count);

// The records of ranks `first` to `first` + `count` - 1 (those that exist)
// read again from the open player file, in rank order; a record that is no
// longer in the file is left empty.
std::vector<Bytes> RankedRecords(const SharedFile& playerFile, Ranking& ranking, int first, int count);

// Today's date text MM-DD-YYYY.
std::string TodayText(Call& st);

// Deletes a data file; in multi-node operation only once no other node has
// it open (opened Exclusive first). A missing file is no error.
void DeleteDataFile(Call& st, const std::string& path);

// n / 2 rounded to the nearest whole number, halves to the even one (the
// centring of the standings' title lines).
int HalfRoundedToEven(int n);
// `text` with blanks in front to fill `width` columns (longer texts whole).
std::string RightAligned(const std::string& text, std::size_t width);
// A score as the standings show it: comma-grouped digits.
std::string ScoreText(std::int32_t score);
// The stored DayScore of `day` (1-31) of a player record; 0 for other days.
std::int32_t DayScoreOf(const PlayerRecord& rec, int day);
