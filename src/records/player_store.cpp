#include "records/player_store.h"

#include <algorithm>

#include "base/errors.h"

namespace {
constexpr int kFileNotFound = 53;
// Ranks put in order at the first ask: a page of the score card, the
// bulletins' top ten.
constexpr int kFirstRanks = 10;

// The whole file opened Shared; a missing file reads as empty.
Bytes ReadWholeShared(const RecordFiles& files, const std::string& path) {
  try {
    auto file = files.Open(path, OpenMode::Read, Access::Shared);
    Bytes bytes = file->ReadAll();
    file->Close();
    return bytes;
  } catch (const DoorError& e) {
    if (e.Number() == kFileNotFound) return {};
    throw;
  }
}

}  // namespace

Bytes ReadChampionFile(const RecordFiles& files) {
  Bytes bytes;
  FileGroup(files, [&] { bytes = ReadChampionBytes(files); });
  return bytes;
}

Bytes ReadChampionBytes(const RecordFiles& files) { return ReadWholeShared(files, files.ChampionFile()); }

PlayerPieces::PlayerPieces(const DiskFile& file)
    : file_(file), count_(PlayerCount(static_cast<std::size_t>(file.Size()))) {}

bool PlayerPieces::Next(std::span<std::uint8_t>& piece) {
  first_ = next_;
  if (first_ > count_) return false;
  std::size_t records = std::min(static_cast<std::size_t>(count_ - first_ + 1), kRecordsPerPiece);
  std::size_t got = file_.ReadInto(PlayerOffset(first_), {buffer_.data(), records * kPlayerRecordSize});
  records = static_cast<std::size_t>(PlayerCount(got));
  piece = {buffer_.data(), records * kPlayerRecordSize};
  next_ = records == 0 ? count_ + 1 : first_ + static_cast<int>(records);
  return records > 0;
}

Bytes ReadPlayerBytes(const DiskFile& playerFile, int number) {
  Bytes bytes = playerFile.ReadAt(PlayerOffset(number), kPlayerRecordSize);
  if (bytes.size() < kPlayerRecordSize) bytes.clear();
  return bytes;
}

std::unique_ptr<DiskFile> OpenPlayerFileToRead(const RecordFiles& files) {
  try {
    return files.Open(files.PlayerFile(), OpenMode::Read, Access::Shared);
  } catch (const DoorError& e) {
    if (e.Number() == kFileNotFound) return nullptr;
    throw;
  }
}

Ranking::Ranking(const DiskFile& playerFile) {
  table_.reserve(static_cast<std::size_t>(PlayerCount(static_cast<std::size_t>(playerFile.Size()))));
  ScanPlayers(playerFile, [&](int number, ByteView record) {
    table_.push_back({StoredMonthScore(record), number});
    return true;
  });
}

int Ranking::RecordAt(int rank) {
  if (rank > ordered_) {
    // Higher score first; among equal scores the lower record number.
    auto before = [](const Entry& a, const Entry& b) {
      return a.score != b.score ? a.score > b.score : a.number < b.number;
    };
    auto from = table_.begin() + ordered_;
    if (ordered_ == 0 && rank <= kFirstRanks && Count() > kFirstRanks) {
      std::partial_sort(from, table_.begin() + kFirstRanks, table_.end(), before);
      ordered_ = kFirstRanks;
    } else {
      std::sort(from, table_.end(), before);
      ordered_ = Count();
    }
  }
  return table_.at(static_cast<std::size_t>(rank - 1)).number;
}

std::vector<Bytes> TopPlayers(const DiskFile& playerFile, int count) {
  struct Entry {
    std::int32_t score;
    Bytes record;
  };
  std::vector<Entry> top;  // highest first; at most `count`
  const auto size = static_cast<std::size_t>(std::max(count, 0));
  ScanPlayers(playerFile, [&](int, ByteView record) {
    std::int32_t score = StoredMonthScore(record);
    if (top.size() == size && (size == 0 || score <= top.back().score)) return true;
    // After every equal score already there: the earlier record ranks higher.
    auto at = std::find_if(top.begin(), top.end(), [&](const Entry& e) { return e.score < score; });
    top.insert(at, Entry{score, Bytes(record.begin(), record.end())});
    if (top.size() > size) top.pop_back();
    return true;
  });
  std::vector<Bytes> records;
  for (Entry& e : top) records.push_back(std::move(e.record));
  return records;
}

std::vector<Bytes> RankedRecords(const DiskFile& playerFile, Ranking& ranking, int first, int count) {
  std::vector<Bytes> records;
  for (int rank = first; rank < first + count && rank <= ranking.Count(); ++rank)
    records.push_back(ReadPlayerBytes(playerFile, ranking.RecordAt(rank)));
  return records;
}

void DeleteDataFile(const RecordFiles& files, const std::string& path) {
  if (!files.multiNode) {
    files.disk.Delete(path);
    return;
  }
  try {
    // Deleted while our lock keeps other nodes out: a node that opened the
    // old file meanwhile finds it no longer named and opens the new one.
    auto file = files.Open(path, OpenMode::ReadWrite, Access::Exclusive);
    files.disk.Delete(path);
    file->Close();
  } catch (const DoorError& e) {
    if (e.Number() != kFileNotFound) throw;
  }
}
