#pragma once
// Reading the player file piece by piece, ranking it, and the whole-file
// reads and deletions of the data files.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "records/file_group.h"
#include "records/record_codec.h"

// The whole champion file, read in one go (opened Shared) as a group of
// its own; empty if missing.
Bytes ReadChampionFile(const RecordFiles& files);
// The whole champion file (opened Shared) within the caller's group of
// accesses; empty if missing.
Bytes ReadChampionBytes(const RecordFiles& files);

// The whole records of the open player file, about 64 KiB at a time,
// through one buffer that is never cleared (each read fills it). Made on
// the stack, so that its pages stay mapped from one pass to the next.
class PlayerPieces {
 public:
  static constexpr std::size_t kRecordsPerPiece = 310;
  explicit PlayerPieces(const DiskFile& file);
  // The next piece of whole records; false after the last. A file cut
  // short meanwhile ends at its last whole record.
  bool Next(std::span<std::uint8_t>& piece);
  // The number of the first record of the current piece.
  int First() const { return first_; }

 private:
  const DiskFile& file_;
  int count_;
  std::array<std::uint8_t, kRecordsPerPiece * kPlayerRecordSize> buffer_;
  int first_ = 0, next_ = 1;
};

// Calls `visit(number, bytes)` for each whole record of the open player
// file, in order, so that a file of any length passes through a small
// buffer; stops when `visit` returns false.
template <typename Visit>
void ScanPlayers(const DiskFile& playerFile, Visit&& visit) {
  PlayerPieces pieces(playerFile);
  for (std::span<std::uint8_t> piece; pieces.Next(piece);)
    for (std::size_t at = 0; at < piece.size(); at += kPlayerRecordSize)
      if (!visit(pieces.First() + static_cast<int>(at / kPlayerRecordSize),
                 ByteView(piece.subspan(at, kPlayerRecordSize))))
        return;
}

// Lets `change(number, bytes)` alter each whole record in place and writes
// the records back piece by piece; a cut-off record at the end stays as it
// was.
template <typename Change>
void RewritePlayers(DiskFile& playerFile, Change&& change) {
  PlayerPieces pieces(playerFile);
  for (std::span<std::uint8_t> piece; pieces.Next(piece);) {
    for (std::size_t at = 0; at < piece.size(); at += kPlayerRecordSize)
      change(pieces.First() + static_cast<int>(at / kPlayerRecordSize), piece.subspan(at, kPlayerRecordSize));
    playerFile.WriteAt(PlayerOffset(pieces.First()), piece);
  }
}

// The bytes of record `number` of the open player file; empty when the
// file holds no such whole record.
Bytes ReadPlayerBytes(const DiskFile& playerFile, int number);
// The player file opened for reading (Shared in multi-node operation), or
// none when there is no player file.
std::unique_ptr<DiskFile> OpenPlayerFileToRead(const RecordFiles& files);

// This month's ranking by MonthScore, highest first, equal scores in record
// order: the table of (record number, score) pairs from one pass over the
// player file. Ranks are put in order only as far as they are asked for, so
// the first page of a long list, or the top ten, costs no whole sort.
class Ranking {
 public:
  Ranking() = default;
  explicit Ranking(const DiskFile& playerFile);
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
std::vector<Bytes> TopPlayers(const DiskFile& playerFile, int count);

// The records of ranks `first` to `first` + `count` - 1 (those that exist)
// read again from the open player file, in rank order; a record that is no
// longer in the file is left empty.
std::vector<Bytes> RankedRecords(const DiskFile& playerFile, Ranking& ranking, int first, int count);

// Deletes a data file; in multi-node operation only once no other node has
// it open (opened Exclusive first). A missing file is no error.
void DeleteDataFile(const RecordFiles& files, const std::string& path);
