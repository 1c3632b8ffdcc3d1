#include "player_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

namespace bench {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

const std::array<const char*, 64> kFirstNames = {
    "JAMES",  "MARY",      "JOHN",     "PATRICIA", "ROBERT",  "JENNIFER", "MICHAEL", "LINDA",    "WILLIAM", "ELIZABETH",
    "DAVID",  "BARBARA",   "RICHARD",  "SUSAN",    "JOSEPH",  "JESSICA",  "THOMAS",  "SARAH",    "CHARLES", "KAREN",
    "DANIEL", "NANCY",     "MATTHEW",  "LISA",     "ANTHONY", "BETTY",    "MARK",    "MARGARET", "DONALD",  "SANDRA",
    "STEVEN", "ASHLEY",    "PAUL",     "DOROTHY",  "ANDREW",  "KIMBERLY", "JOSHUA",  "EMILY",    "KENNETH", "DONNA",
    "KEVIN",  "MICHELLE",  "BRIAN",    "CAROL",    "GEORGE",  "AMANDA",   "TIMOTHY", "MELISSA",  "RONALD",  "DEBORAH",
    "JASON",  "STEPHANIE", "EDWARD",   "REBECCA",  "JEFFREY", "SHARON",   "RYAN",    "LAURA",    "JACOB",   "CYNTHIA",
    "GARY",   "KATHLEEN",  "NICHOLAS", "AMY",
};
const std::array<const char*, 64> kSurnames = {
    "SMITH",     "JOHNSON",  "WILLIAMS",  "BROWN",    "JONES",    "GARCIA",   "MILLER",   "DAVIS",
    "RODRIGUEZ", "MARTINEZ", "HERNANDEZ", "LOPEZ",    "GONZALEZ", "WILSON",   "ANDERSON", "THOMAS",
    "TAYLOR",    "MOORE",    "JACKSON",   "MARTIN",   "LEE",      "PEREZ",    "THOMPSON", "WHITE",
    "HARRIS",    "SANCHEZ",  "CLARK",     "RAMIREZ",  "LEWIS",    "ROBINSON", "WALKER",   "YOUNG",
    "ALLEN",     "KING",     "WRIGHT",    "SCOTT",    "TORRES",   "NGUYEN",   "HILL",     "FLORES",
    "GREEN",     "ADAMS",    "NELSON",    "BAKER",    "HALL",     "RIVERA",   "CAMPBELL", "MITCHELL",
    "CARTER",    "ROBERTS",  "GOMEZ",     "PHILLIPS", "EVANS",    "TURNER",   "DIAZ",     "PARKER",
    "CRUZ",      "EDWARDS",  "COLLINS",   "REYES",    "STEWART",  "MORRIS",   "MORALES",  "MURPHY",
};
// BBS handles: an adjective and a noun.
const std::array<const char*, 24> kHandleWords = {
    "DARK",   "SILENT", "IRON",  "NEON",   "CYBER",  "LONE",   "MIDNIGHT", "CRIMSON",
    "WOLF",   "FALCON", "ROGUE", "PHREAK", "WIZARD", "GHOST",  "VIPER",    "RAIDER",
    "SHADOW", "ZERO",   "MODEM", "BAUD",   "SYSOP",  "HACKER", "PIXEL",    "KNIGHT",
};

template <std::size_t N>
const char* Pick(std::mt19937& rng, const std::array<const char*, N>& words) {
  return words[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

// A name never used before in this file: a real name with a middle
// initial, or one in five a handle with a number.
std::string NewName(std::mt19937& rng, std::set<std::string>& used) {
  for (;;) {
    std::string name;
    if (rng() % 5 == 0) {
      name = std::string(Pick(rng, kHandleWords)) + " " + Pick(rng, kHandleWords) + " " + std::to_string(rng() % 1000);
    } else {
      name =
          std::string(Pick(rng, kFirstNames)) + " " + static_cast<char>('A' + rng() % 26) + " " + Pick(rng, kSurnames);
    }
    if (name.size() <= kNameWidth && used.insert(name).second) return name;
  }
}

// A month's standing: most players drop in for a game or two, a few play
// every day; each game takes a handful to all 31 jumps of 25 points.
PlayerRecord NewPlayer(std::mt19937& rng, const std::string& name) {
  PlayerRecord r = NewPlayerRecord(name, 0);
  std::geometric_distribution<int> daysPlayed(0.25);
  std::uniform_int_distribution<int> jumps(4, 31), games(1, 3), day(1, kTodayNumber);
  int days = std::min(1 + daysPlayed(rng), kTodayNumber);
  int lastDay = 0;
  for (int i = 0; i < days; ++i) {
    int d = day(rng);
    int g = games(rng);
    std::int32_t score = 0;
    for (int k = 0; k < g; ++k) score += 25 * jumps(rng);
    r.DayScore[static_cast<std::size_t>(d - 1)] += score;
    r.MonthScore += score;
    r.GamesPlayed = static_cast<std::int16_t>(r.GamesPlayed + g);
    SetPlayMark(r.PlayRecord, d, 'X');
    lastDay = std::max(lastDay, d);
  }
  char date[16];
  std::snprintf(date, sizeof date, "12-%02d-2026", lastDay);
  r.LastVisit = date;
  r.GamesLeft = static_cast<std::int16_t>(lastDay == kTodayNumber ? rng() % 3 : 0);
  return r;
}

struct Generated {
  Bytes file;
  std::vector<std::string> names;
};

const Generated& Generate(int players) {
  static std::map<int, Generated> made;
  auto it = made.find(players);
  if (it != made.end()) return it->second;
  Generated g;
  std::mt19937 rng(20261212u + static_cast<unsigned>(players));
  std::set<std::string> used;
  g.file.reserve(static_cast<std::size_t>(players) * kPlayerRecordSize);
  for (int i = 0; i < players; ++i) {
    g.names.push_back(NewName(rng, used));
    Bytes record = EncodePlayer(NewPlayer(rng, g.names.back()));
    g.file.insert(g.file.end(), record.begin(), record.end());
  }
  return made.emplace(players, std::move(g)).first->second;
}

int OpenOrThrow(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return fd;
}

void WriteAllAt(int fd, const std::uint8_t* bytes, std::size_t length, off_t offset) {
  while (length > 0) {
    ssize_t n = ::pwrite(fd, bytes, length, offset);
    if (n <= 0) throw std::runtime_error("write failed");
    bytes += n;
    length -= static_cast<std::size_t>(n);
    offset += n;
  }
}

bool ReadRecord(int fd, int number, Bytes& record) {
  return ::pread(fd, record.data(), kPlayerRecordSize, PlayerOffset(number)) == static_cast<ssize_t>(kPlayerRecordSize);
}

}  // namespace

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

const Bytes& PlayerFile(int players) { return Generate(players).file; }

std::string NameOfRecord(int players, int number) {
  return Generate(players).names.at(static_cast<std::size_t>(number - 1));
}

void WriteWholeFile(const std::string& path, const Bytes& bytes) {
  // Written in place rather than emptied first: emptying a file makes the
  // file system push its old contents to disk at once, which the next run
  // would wait for.
  int fd = OpenOrThrow(path, O_WRONLY | O_CREAT);
  WriteAllAt(fd, bytes.data(), bytes.size(), 0);
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) throw std::runtime_error("truncate failed");
  ::close(fd);
}

void CutFile(const std::string& path, std::size_t length) {
  if (::truncate(path.c_str(), static_cast<off_t>(length)) != 0) throw std::runtime_error("truncate failed");
}

double ReadOnceSeconds(const std::string& path) {
  static std::vector<std::uint8_t> piece(kPiece);
  double start = Now();
  int fd = OpenOrThrow(path, O_RDONLY);
  while (::read(fd, piece.data(), piece.size()) > 0) {
  }
  ::close(fd);
  return Now() - start;
}

double ReadAndWriteRecordSeconds(const std::string& path, const Bytes& record) {
  static std::vector<std::uint8_t> piece(kPiece);
  double start = Now();
  int fd = OpenOrThrow(path, O_RDWR);
  off_t length = 0;
  for (ssize_t n; (n = ::read(fd, piece.data(), piece.size())) > 0;) length += n;
  WriteAllAt(fd, record.data(), record.size(), length - static_cast<off_t>(record.size()));
  ::close(fd);
  return Now() - start;
}

double ChampionSeconds(const std::string& path, bool write) {
  std::uint8_t record[kChampionRecordSize];
  double start = Now();
  int fd = OpenOrThrow(path, O_RDWR);
  ssize_t n = ::read(fd, record, sizeof record);
  if (write && n > 0) WriteAllAt(fd, record, static_cast<std::size_t>(n), 0);
  ::close(fd);
  return Now() - start;
}

double ReadWriteOnceSeconds(const std::string& path) {
  static std::vector<std::uint8_t> piece(kPiece);
  double start = Now();
  int fd = OpenOrThrow(path, O_RDWR);
  off_t offset = 0;
  for (ssize_t n; (n = ::read(fd, piece.data(), piece.size())) > 0; offset += n)
    WriteAllAt(fd, piece.data(), static_cast<std::size_t>(n), offset);
  ::close(fd);
  return Now() - start;
}

double WriteFileSeconds(const std::string& path, const std::string& text) {
  double start = Now();
  int fd = OpenOrThrow(path, O_WRONLY | O_CREAT);
  WriteAllAt(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0);
  ::close(fd);
  return Now() - start;
}

double DeleteSeconds(const std::string& path) {
  double start = Now();
  ::unlink(path.c_str());
  return Now() - start;
}

double RecordAtATimeBubbleSortSeconds(const std::string& path) {
  double start = Now();
  int fd = OpenOrThrow(path, O_RDWR);
  int count = static_cast<int>(::lseek(fd, 0, SEEK_END) / static_cast<off_t>(kPlayerRecordSize));
  Bytes first(kPlayerRecordSize), second(kPlayerRecordSize);
  for (int last = count; last > 1;) {
    int lastExchange = 0;
    if (!ReadRecord(fd, 1, first)) break;
    for (int i = 1; i < last; ++i) {
      if (!ReadRecord(fd, i + 1, second)) break;
      if (StoredMonthScore(first) < StoredMonthScore(second)) {
        WriteAllAt(fd, second.data(), kPlayerRecordSize, PlayerOffset(i));
        WriteAllAt(fd, first.data(), kPlayerRecordSize, PlayerOffset(i + 1));
        lastExchange = i;
      } else {
        std::swap(first, second);
      }
    }
    last = lastExchange;
  }
  ::close(fd);
  return Now() - start;
}

}  // namespace bench
