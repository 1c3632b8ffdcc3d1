#include "records/data_files.h"

#include <algorithm>

#include "door/call_end.h"
#include "door/door_state.h"
#include "door/exit.h"
#include "terminal/clock.h"
#include "terminal/text_helpers.h"

namespace {
constexpr int kFileNotFound = 53;

// The whole file opened Shared; a missing file reads as empty.
Bytes ReadWholeShared(DoorState& st, const std::string& path) {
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

std::string PlayerFilePath(const DoorState& st) { return DoorFile(st, ".DAT"); }
std::string ChampionFilePath(const DoorState& st) { return DoorFile(st, ".CHP"); }
std::string MaintenanceFlagPath(const DoorState& st) { return DoorFile(st, ".TMP"); }

Access AccessFor(const DoorState& st, Access kind) { return st.MultiNode ? kind : Access::Plain; }

void FileGroup(DoorState& st, const std::function<void()>& accesses) {
  WithLockRetry(st, accesses);
  st.LockRetries = 0;
}

Bytes ReadPlayerFile(DoorState& st) {
  Bytes bytes;
  FileGroup(st, [&] { bytes = ReadWholeShared(st, PlayerFilePath(st)); });
  return bytes;
}

Bytes ReadChampionFile(DoorState& st) {
  Bytes bytes;
  FileGroup(st, [&] { bytes = ReadWholeShared(st, ChampionFilePath(st)); });
  return bytes;
}

std::vector<int> RankByMonthScore(ByteView playerFile) {
  int count = PlayerCount(playerFile.size());
  struct Entry {
    int number;
    std::int32_t score;
  };
  std::vector<Entry> table;
  table.reserve(static_cast<std::size_t>(count));
  for (int n = 1; n <= count; ++n) table.push_back({n, StoredMonthScore(PlayerBytes(playerFile, n))});
  std::stable_sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
  std::vector<int> ranked;
  ranked.reserve(table.size());
  for (const Entry& e : table) ranked.push_back(e.number);
  return ranked;
}

std::string TodayText(DoorState& st) { return st.io.clock.DateText(); }

void DeleteDataFile(DoorState& st, const std::string& path) {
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
