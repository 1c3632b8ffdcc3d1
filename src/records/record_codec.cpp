#include "records/record_codec.h"

#include <algorithm>

#include "base/errors.h"

namespace {

// Field offsets of a player record.
constexpr std::size_t kNameAt = 0, kMonthScoreAt = 30, kDay0At = 34, kDayScoreAt = 38;
constexpr std::size_t kLastVisitAt = 162, kGamesPlayedAt = 172, kSpareAAt = 174;
constexpr std::size_t kGamesLeftAt = 176, kSpareBAt = 178, kPlayRecordAt = 180;
constexpr std::size_t kLastVisitWidth = 10, kPlayRecordWidth = 31;

// Field offsets of the champion record.
constexpr std::size_t kReserved1At = 0, kReserved2At = 2, kChampNameAt = 4, kChampScoreAt = 34;
constexpr std::size_t kChampDateAt = 38, kChampSpareAt = 48, kBestNameAt = 50, kBestScoreAt = 80;
constexpr std::size_t kMaintDayAAt = 84, kMaintDayBAt = 86, kReserved3At = 88, kReserved4At = 90;
constexpr std::size_t kDateWidth = 10;

// Reads fields out of a record of known size; every access is checked.
class Reader {
 public:
  Reader(ByteView bytes, std::size_t size) : bytes_(bytes) {
    if (bytes.size() < size) throw DoorError(kBadRecordFileError, "data record cut short");
  }
  std::uint32_t U32(std::size_t at) const { return std::uint32_t(U16(at)) | std::uint32_t(U16(at + 2)) << 16; }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  // The text field with its padding blanks removed.
  std::string Text(std::size_t at, std::size_t width) const {
    std::string text(bytes_.begin() + at, bytes_.begin() + at + width);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

 private:
  ByteView bytes_;
};

// Writes fields into a record buffer of fixed size.
class Writer {
 public:
  explicit Writer(std::size_t size) : bytes_(size, 0) {}
  void U16(std::size_t at, std::uint16_t v) {
    bytes_.at(at) = static_cast<std::uint8_t>(v & 0xff);
    bytes_.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
  }
  void U32(std::size_t at, std::uint32_t v) {
    U16(at, static_cast<std::uint16_t>(v & 0xffff));
    U16(at + 2, static_cast<std::uint16_t>(v >> 16));
  }
  void I32(std::size_t at, std::int32_t v) { U32(at, static_cast<std::uint32_t>(v)); }
  void I16(std::size_t at, std::int16_t v) { U16(at, static_cast<std::uint16_t>(v)); }
  // A longer text is cut to the width, a shorter one padded with blanks.
  void Text(std::size_t at, std::size_t width, const std::string& text) {
    for (std::size_t i = 0; i < width; ++i)
      bytes_.at(at + i) = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
  }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

}  // namespace

Bytes EncodePlayer(const PlayerRecord& r) {
  Writer w(kPlayerRecordSize);
  w.Text(kNameAt, kNameWidth, r.PlayerName);
  w.I32(kMonthScoreAt, r.MonthScore);
  w.I32(kDay0At, r.ReservedDay0);
  for (int d = 0; d < kDaysInRecord; ++d) w.I32(kDayScoreAt + 4 * d, r.DayScore[d]);
  w.Text(kLastVisitAt, kLastVisitWidth, r.LastVisit);
  w.I16(kGamesPlayedAt, r.GamesPlayed);
  w.I16(kSpareAAt, r.SpareA);
  w.I16(kGamesLeftAt, r.GamesLeft);
  w.I16(kSpareBAt, r.SpareB);
  w.Text(kPlayRecordAt, kPlayRecordWidth, r.PlayRecord);
  return w.Take();
}

PlayerRecord DecodePlayer(ByteView bytes) {
  Reader in(bytes, kPlayerRecordSize);
  PlayerRecord r;
  r.PlayerName = in.Text(kNameAt, kNameWidth);
  r.MonthScore = in.I32(kMonthScoreAt);
  r.ReservedDay0 = in.I32(kDay0At);
  for (int d = 0; d < kDaysInRecord; ++d) r.DayScore[d] = in.I32(kDayScoreAt + 4 * d);
  r.LastVisit = in.Text(kLastVisitAt, kLastVisitWidth);
  r.GamesPlayed = in.I16(kGamesPlayedAt);
  r.SpareA = in.I16(kSpareAAt);
  r.GamesLeft = in.I16(kGamesLeftAt);
  r.SpareB = in.I16(kSpareBAt);
  r.PlayRecord = in.Text(kPlayRecordAt, kPlayRecordWidth);
  return r;
}

Bytes EncodeChampion(const ChampionRecord& r) {
  Writer w(kChampionRecordSize);
  w.U16(kReserved1At, r.Reserved1);
  w.U16(kReserved2At, r.Reserved2);
  w.Text(kChampNameAt, kNameWidth, r.ChampName);
  w.I32(kChampScoreAt, r.ChampScore);
  w.Text(kChampDateAt, kDateWidth, r.ChampDate);
  w.I16(kChampSpareAt, r.ChampSpare);
  w.Text(kBestNameAt, kNameWidth, r.BestName);
  w.I32(kBestScoreAt, r.BestScore);
  w.I16(kMaintDayAAt, r.MaintDayA);
  w.I16(kMaintDayBAt, r.MaintDayB);
  w.U16(kReserved3At, r.Reserved3);
  w.U16(kReserved4At, r.Reserved4);
  return w.Take();
}

ChampionRecord DecodeChampion(ByteView bytes) {
  Reader in(bytes, kChampionRecordSize);
  ChampionRecord r;
  r.Reserved1 = in.U16(kReserved1At);
  r.Reserved2 = in.U16(kReserved2At);
  r.ChampName = in.Text(kChampNameAt, kNameWidth);
  r.ChampScore = in.I32(kChampScoreAt);
  r.ChampDate = in.Text(kChampDateAt, kDateWidth);
  r.ChampSpare = in.I16(kChampSpareAt);
  r.BestName = in.Text(kBestNameAt, kNameWidth);
  r.BestScore = in.I32(kBestScoreAt);
  r.MaintDayA = in.I16(kMaintDayAAt);
  r.MaintDayB = in.I16(kMaintDayBAt);
  r.Reserved3 = in.U16(kReserved3At);
  r.Reserved4 = in.U16(kReserved4At);
  return r;
}

std::optional<ChampionRecord> ChampionFromFile(ByteView file) {
  if (file.empty()) return std::nullopt;
  return DecodeChampion(file);
}

int PlayerCount(std::size_t length) { return static_cast<int>(length / kPlayerRecordSize); }

std::int64_t PlayerOffset(int number) {
  return static_cast<std::int64_t>(number - 1) * static_cast<std::int64_t>(kPlayerRecordSize);
}

ByteView PlayerBytes(ByteView file, int number) {
  if (number < 1 || number > PlayerCount(file.size()))
    throw DoorError(kBadRecordFileError, "player record out of range");
  return file.subspan(static_cast<std::size_t>(PlayerOffset(number)), kPlayerRecordSize);
}

std::span<std::uint8_t> MutablePlayerBytes(std::span<std::uint8_t> file, int number) {
  if (number < 1 || number > PlayerCount(file.size()))
    throw DoorError(kBadRecordFileError, "player record out of range");
  return file.subspan(static_cast<std::size_t>(PlayerOffset(number)), kPlayerRecordSize);
}

std::string_view NameKey(std::string_view name) {
  name = name.substr(0, kNameWidth);
  std::size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

bool PlayerNameIs(ByteView record, std::string_view key) {
  Reader in(record, kPlayerRecordSize);
  if (key.size() > kNameWidth) return false;
  for (std::size_t i = 0; i < kNameWidth; ++i) {
    char stored = static_cast<char>(record[kNameAt + i]);
    if (i < key.size() ? stored != key[i] : stored != ' ') return false;
  }
  return true;
}

std::string PaddedPlayerName(ByteView record) {
  Reader in(record, kPlayerRecordSize);
  return std::string(record.begin() + kNameAt, record.begin() + kNameAt + kNameWidth);
}

std::int32_t StoredMonthScore(ByteView record) { return Reader(record, kPlayerRecordSize).I32(kMonthScoreAt); }

void StoreGamesLeft(std::span<std::uint8_t> record, std::int16_t gamesLeft) {
  if (record.size() < kPlayerRecordSize) throw DoorError(kBadRecordFileError, "data record cut short");
  auto v = static_cast<std::uint16_t>(gamesLeft);
  record[kGamesLeftAt] = static_cast<std::uint8_t>(v & 0xff);
  record[kGamesLeftAt + 1] = static_cast<std::uint8_t>(v >> 8);
}

PlayerRecord NewPlayerRecord(const std::string& name, int gamesLeft) {
  PlayerRecord r;
  r.PlayerName = name.substr(0, kNameWidth);
  r.LastVisit = "No Play";
  r.GamesLeft = static_cast<std::int16_t>(gamesLeft);
  r.PlayRecord = std::string(kPlayRecordWidth, 'O');
  return r;
}

char PlayMark(const std::string& playRecord, int day) {
  // The text lost only trailing blanks when it was read, so a mark past
  // its end was stored as a blank.
  if (day < 1 || static_cast<std::size_t>(day) > playRecord.size()) return ' ';
  return playRecord[day - 1];
}

void SetPlayMark(std::string& playRecord, int day, char mark) {
  if (day < 1 || day > kDaysInRecord) return;
  if (playRecord.size() < static_cast<std::size_t>(day)) playRecord.resize(day, ' ');
  playRecord[day - 1] = mark;
}
