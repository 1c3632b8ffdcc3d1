#include "call/data_files.h"

#include <algorithm>

#include "base/errors.h"
#include "call/door_state.h"
#include "call/exit.h"
#include "platform/clock.h"
#include "call/text_helpers.h"

namespace {
constexpr int kFileNotFound = 53;
// Ranks put in order at the first ask: a page of the score card, the
// bulletins' top ten.
constexpr int kFirstRanks = 10;

// The whole file opened Shared; a missing file reads as empty.
Bytes ReadWholeShared(Call& st, const std::string& path) {
  try {
    SharedFile file(path, SharedFile::Mode::Read, AccessFor(st, Access::Shared));
    Bytes bytes = file.ReadAll();
    file.Close();
    return bytes;
  } catch (const DoorError& e) {
    if (e.Number() == kFileNotFound) return {};
    throw;
  }
}

}  // namespace

std::string PlayerFilePath(const Call& st) { return DoorFile(st.settings, ".DAT"); }
std::string ChampionFilePath(const Call& st) { return DoorFile(st.settings, ".CHP"); }
std::string MaintenanceFlagPath(const Call& st) { return DoorFile(st.settings, ".TMP"); }

Access AccessFor(const Call& st, Access kind) { return st.settings.MultiNode ? kind : Access::Plain; }

void FileGroup(Call& st, const std::function<void()>& accesses) {
  WithLockRetry(st, accesses);
}

Bytes ReadChampionFile(Call& st) {
  Bytes bytes;
  FileGroup(st, [&] { bytes = ReadWholeShared(st, ChampionFilePath(st)); });
  return bytes;
}

PlayerPieces::PlayerPieces(const SharedFile& file)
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

Bytes ReadPlayerBytes(const SharedFile& playerFile, int number) {
  Bytes bytes = playerFile.ReadAt(PlayerOffset(number), kPlayerRecordSize);
  if (bytes.size() < kPlayerRecordSize) bytes.clear();
  return bytes;
}

std::unique_ptr<SharedFile> OpenPlayerFileToRead(Call& st) {
  try {
    return std::make_unique<SharedFile>(PlayerFilePath(st), SharedFile::Mode::Read, AccessFor(st, Access::Shared));
  } catch (const DoorError& e) {
    if (e.Number() == kFileNotFound) return nullptr;
    throw;
  }
}

Ranking::Ranking(const SharedFile& playerFile) {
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

std::vector<Bytes> TopPlayers(const SharedFile& playerFile, int count) {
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

std::vector<Bytes> RankedRecords(const SharedFile& playerFile, Ranking& ranking, int first, int count) {
  std::vector<Bytes> records;
  for (int rank = first; rank < first + count && rank <= ranking.Count(); ++rank)
    records.push_back(ReadPlayerBytes(playerFile, ranking.RecordAt(rank)));
  return records;
}

std::string TodayText(Call& st) { return st.io.clock.DateText(); }

void DeleteDataFile(Call& st, const std::string& path) {
  Access access = AccessFor(st, Access::Exclusive);
  if (access == Access::Plain) {
    DeleteFile(path);
    return;
  }
  try {
    // Deleted while our lock keeps other nodes out: a node that opened the
    // old file meanwhile finds it no longer named and opens the new one.
    SharedFile file(path, SharedFile::Mode::ReadWrite, access);
    DeleteFile(path);
    file.Close();
  } catch (const DoorError& e) {
    if (e.Number() != kFileNotFound) throw;
  }
}

int HalfRoundedToEven(int n) {
  int half = n / 2;
  if (n % 2 != 0 && half % 2 != 0) ++half;  // k.5 goes to the even neighbour
  return half;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string ScoreText(std::int32_t score) { return GroupThousands(std::to_string(score)); }

std::int32_t DayScoreOf(const PlayerRecord& rec, int day) {
  return day >= 1 && day <= kDaysInRecord ? rec.DayScore[static_cast<std::size_t>(day - 1)] : 0;
}
