#include "records/record_codec.h"

#include <gtest/gtest.h>

#include <random>

#include "base/errors.h"

namespace {

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string Padded(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }
std::string Raw(const char* bytes, std::size_t n) { return std::string(bytes, n); }

// A player record written byte by byte, as a sysop's existing file has it.
std::string HandMadePlayer() {
  std::string fx = Padded("SAMPLE CALLER", 30);
  fx += Raw("\x04\x03\x02\x01", 4);  // MonthScore 0x01020304
  fx += Raw("\xff\xff\xff\xff", 4);  // slot 0: -1
  fx += Raw("\x19\0\0\0", 4);        // day 1: 25
  fx += std::string(29 * 4, '\0');   // days 2-30
  fx += Raw("\x87\xd6\x12\x00", 4);  // day 31: 1234567
  fx += "12-31-1994";
  fx += Raw("\x07\x00", 2);  // GamesPlayed 7
  fx += Raw("\xfe\xff", 2);  // SpareA -2
  fx += Raw("\x03\x00", 2);  // GamesLeft 3
  fx += Raw("\x34\x12", 2);  // SpareB 0x1234
  fx += "XOOOOOOOOOOOOOOOOOOOOOOOOOOOOOX";
  return fx;
}

std::string HandMadeChampion() {
  std::string fx = Raw("\x01\x00\xff\xff", 4);  // reserved 1, 65535
  fx += Padded("Players Tied", 30);
  fx += Raw("\xf4\x01\x00\x00", 4);  // ChampScore 500
  fx += "11-01-1994";
  fx += Raw("\x05\x00", 2);  // ChampSpare 5
  fx += Padded("SAMPLE CALLER", 30);
  fx += Raw("\x87\xd6\x12\x00", 4);  // BestScore 1234567
  fx += Raw("\x1f\x00\x0c\x00", 4);  // MaintDayA 31, MaintDayB 12
  fx += Raw("\x00\x80\x7f\x00", 4);  // reserved 32768, 127
  return fx;
}

TEST(RecordCodec, PlayerFixtureDecodesAndReencodesUnchanged) {
  std::string fx = HandMadePlayer();
  ASSERT_EQ(fx.size(), kPlayerRecordSize);
  PlayerRecord r = DecodePlayer(AsBytes(fx));
  EXPECT_EQ(r.PlayerName, "SAMPLE CALLER");
  EXPECT_EQ(r.MonthScore, 0x01020304);
  EXPECT_EQ(r.ReservedDay0, -1);
  EXPECT_EQ(r.DayScore[0], 25);
  EXPECT_EQ(r.DayScore[1], 0);
  EXPECT_EQ(r.DayScore[30], 1234567);
  EXPECT_EQ(r.LastVisit, "12-31-1994");
  EXPECT_EQ(r.GamesPlayed, 7);
  EXPECT_EQ(r.SpareA, -2);
  EXPECT_EQ(r.GamesLeft, 3);
  EXPECT_EQ(r.SpareB, 0x1234);
  EXPECT_EQ(r.PlayRecord, "XOOOOOOOOOOOOOOOOOOOOOOOOOOOOOX");
  EXPECT_EQ(AsText(EncodePlayer(r)), fx);
}

TEST(RecordCodec, ChampionFixtureDecodesAndReencodesUnchanged) {
  std::string fx = HandMadeChampion();
  ASSERT_EQ(fx.size(), kChampionRecordSize);
  ChampionRecord c = DecodeChampion(AsBytes(fx));
  EXPECT_EQ(c.Reserved1, 1);
  EXPECT_EQ(c.Reserved2, 65535);
  EXPECT_EQ(c.ChampName, "Players Tied");
  EXPECT_EQ(c.ChampScore, 500);
  EXPECT_EQ(c.ChampDate, "11-01-1994");
  EXPECT_EQ(c.ChampSpare, 5);
  EXPECT_EQ(c.BestName, "SAMPLE CALLER");
  EXPECT_EQ(c.BestScore, 1234567);
  EXPECT_EQ(c.MaintDayA, 31);
  EXPECT_EQ(c.MaintDayB, 12);
  EXPECT_EQ(c.Reserved3, 32768);
  EXPECT_EQ(c.Reserved4, 127);
  EXPECT_EQ(AsText(EncodeChampion(c)), fx);
}

// Whatever a file holds (NUL-padded names, blanks inside texts, 8-bit
// characters, any integer) is written back exactly as it was read.
TEST(RecordCodec, AnyBytesSurviveARoundTrip) {
  std::mt19937 random(1994);
  std::vector<std::string> players = {std::string(211, '\0'), std::string(211, '\xff'), std::string(211, ' ')};
  std::string oddTexts = HandMadePlayer();
  oddTexts.replace(0, 30, Padded("A  B\xe9", 28) + Raw("\0\0", 2));
  oddTexts.replace(162, 10, "No Play   ");
  oddTexts.replace(180, 31, Padded("XO X", 31));
  players.push_back(oddTexts);
  for (int i = 0; i < 200; ++i) {
    std::string p(211, ' ');
    for (char& b : p) b = static_cast<char>(random() % 4 == 0 ? ' ' : random() & 0xff);
    players.push_back(p);
  }
  for (const std::string& p : players) EXPECT_EQ(AsText(EncodePlayer(DecodePlayer(AsBytes(p)))), p);
  for (int i = 0; i < 200; ++i) {
    std::string c(92, ' ');
    for (char& b : c) b = static_cast<char>(random() % 4 == 0 ? ' ' : random() & 0xff);
    EXPECT_EQ(AsText(EncodeChampion(DecodeChampion(AsBytes(c)))), c);
  }
}

TEST(RecordCodec, TextIsCutAndPaddedToItsWidth) {
  PlayerRecord r = NewPlayerRecord("A NAME OF MORE THAN THIRTY CHARACTERS", 3);
  Bytes bytes = EncodePlayer(r);
  EXPECT_EQ(AsText(bytes).substr(0, 30), "A NAME OF MORE THAN THIRTY CHA");
  EXPECT_EQ(AsText(bytes).substr(162, 10), "No Play   ");
  EXPECT_EQ(AsText(bytes).substr(180, 31), std::string(31, 'O'));
  r.MonthScore = -2;
  EXPECT_EQ(AsText(EncodePlayer(r)).substr(30, 4), Raw("\xfe\xff\xff\xff", 4));
}

TEST(RecordCodec, ShortInputIsRefused) {
  EXPECT_THROW(DecodePlayer(Bytes(210, ' ')), DoorError);
  EXPECT_THROW(DecodeChampion(Bytes(91, ' ')), DoorError);
  EXPECT_FALSE(ChampionFromFile(Bytes{}).has_value());
  try {
    ChampionFromFile(Bytes(50, ' '));
    ADD_FAILURE() << "a cut-off champion file was accepted";
  } catch (const DoorError& e) {
    EXPECT_EQ(e.Number(), kBadRecordFileError);
  }
  // Bytes after the record are no part of it.
  std::string longer = HandMadeChampion() + "tail";
  EXPECT_EQ(ChampionFromFile(AsBytes(longer))->BestScore, 1234567);
}

TEST(RecordCodec, PlayerFileGeometry) {
  EXPECT_EQ(PlayerCount(0), 0);
  EXPECT_EQ(PlayerCount(210), 0);
  EXPECT_EQ(PlayerCount(211 * 3 + 100), 3);
  EXPECT_EQ(PlayerOffset(1), 0);
  EXPECT_EQ(PlayerOffset(3), 422);
  Bytes file(211 * 2 + 5, ' ');
  EXPECT_EQ(PlayerBytes(file, 2).size(), 211u);
  EXPECT_THROW(PlayerBytes(file, 3), DoorError);
  EXPECT_THROW(PlayerBytes(file, 0), DoorError);
}

TEST(RecordCodec, NamesCompareByTheirFirstThirtyCharactersWithoutTrailingBlanks) {
  Bytes rec = EncodePlayer(NewPlayerRecord("Sample Caller", 0));
  EXPECT_TRUE(PlayerNameIs(rec, NameKey("Sample Caller")));
  EXPECT_TRUE(PlayerNameIs(rec, NameKey("Sample Caller   ")));
  EXPECT_FALSE(PlayerNameIs(rec, NameKey("SAMPLE CALLER")));
  EXPECT_FALSE(PlayerNameIs(rec, NameKey(" Sample Caller")));
  EXPECT_FALSE(PlayerNameIs(rec, NameKey("Sample")));
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  EXPECT_TRUE(PlayerNameIs(EncodePlayer(NewPlayerRecord(longName, 0)), NameKey(longName)));
}

}  // namespace
