// Player files longer than one piece of the piecewise reading: records on
// both sides of a piece boundary must be found, rewritten, crowned and
// ranked like any other.
#include <gtest/gtest.h>

#include <algorithm>

#include "call/bulletins.h"
#include "call/player_file.h"
#include "call/records_test_support.h"
#include "call/rollover.h"
#include "records/player_store.h"

namespace {

using namespace records_test;

// More records than two pieces hold, and the numbers around the boundaries.
constexpr int kPlayers = 700;
const int kAcrossPieces[] = {1, 309, 310, 311, 620, 621, 699, 700};

std::string NameOf(int number) { return "PLAYER " + std::to_string(number); }

// Players whose scores repeat (so that ties run across pieces).
std::vector<PlayerRecord> ManyPlayers() {
  std::vector<PlayerRecord> players;
  for (int n = 1; n <= kPlayers; ++n) {
    PlayerRecord p = Player(NameOf(n), 25 * ((n * 37) % 50), 2);
    p.DayScore[11] = n;
    players.push_back(p);
  }
  return players;
}

TEST(LongPlayerFile, LoadPlayerFindsEveryRecordAndAddsAfterTheLast) {
  for (bool multiNode : {false, true}) {
    for (int number : kAcrossPieces) {
      SCOPED_TRACE(std::to_string(number) + (multiNode ? " multi-node" : ""));
      FakeCall call;
      call.st.MultiNode = multiNode;
      call.st.GamesPerDay = 3;
      WritePlayers(call, ManyPlayers());
      call.st.UserName = NameOf(number);
      LoadPlayer(call.st);
      EXPECT_EQ(call.st.CurrentPlayer.RecordNumber, number);
      EXPECT_EQ(call.st.CurrentPlayer.TodayScore(), number);
      EXPECT_EQ(ReadPlayers(call).size(), static_cast<std::size_t>(kPlayers));
    }
    FakeCall call;
    call.st.MultiNode = multiNode;
    WritePlayers(call, ManyPlayers());
    call.st.UserName = "NEW CALLER";
    LoadPlayer(call.st);
    EXPECT_EQ(call.st.CurrentPlayer.RecordNumber, kPlayers + 1);
    std::vector<PlayerRecord> after = ReadPlayers(call);
    ASSERT_EQ(after.size(), static_cast<std::size_t>(kPlayers + 1));
    EXPECT_EQ(after.back().PlayerName, "NEW CALLER");
  }
}

TEST(LongPlayerFile, NewDayClearsGamesLeftInEveryRecordAndKeepsACutOffTail) {
  FakeCall call;
  WriteChampion(call, Champion(11));
  const std::string tail(100, 'T');
  const std::string before = PlayerFileText(ManyPlayers()) + tail;
  call.WriteFile("TARVOLIN.DAT", before);
  DayRollOver(call.st);
  const std::string after = call.ReadFile("TARVOLIN.DAT");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
  std::vector<PlayerRecord> players = ReadPlayers(call);
  std::vector<PlayerRecord> expected = ManyPlayers();
  for (PlayerRecord& p : expected) p.GamesLeft = 0;
  ASSERT_EQ(players.size(), expected.size());
  for (std::size_t i = 0; i < players.size(); ++i)
    EXPECT_EQ(AsText(EncodePlayer(players[i])), AsText(EncodePlayer(expected[i]))) << "record " << i + 1;
}

TEST(LongPlayerFile, NewMonthCrownsAndRaisesTheBestAcrossPieces) {
  struct Case {
    const char* what;
    std::vector<int> top;  // records given the month's highest score, 9000
    std::string champ;
  };
  const Case cases[] = {
      {"one champion in the third piece", {650}, "PLAYER 650"},
      {"a tie across a boundary", {310, 311}, "Players Tied"},
      {"a tie between the first and last", {1, 700}, "Players Tied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCall call;
    call.clock.date = "12-01-2026";
    ChampionRecord november = Champion(30);
    november.ChampDate = "11-01-2026";
    WriteChampion(call, november);
    std::vector<PlayerRecord> players = ManyPlayers();
    for (int n : c.top) players[static_cast<std::size_t>(n - 1)].MonthScore = 9000;
    WritePlayers(call, players);
    DayRollOver(call.st);
    ChampionRecord champ = ReadChampion(call);
    EXPECT_EQ(champ.ChampName, c.champ);
    EXPECT_EQ(champ.ChampScore, 9000);
    EXPECT_EQ(champ.BestName, NameOf(c.top.front()));  // the earlier record keeps an equal best
    EXPECT_EQ(champ.BestScore, 9000);
    EXPECT_EQ(call.ReadFile("TARVOLIN.DAT"), "");
  }
}

TEST(LongPlayerFile, RankingOrdersAsAStableSortWhicheverRankIsAskedFirst) {
  FakeCall call;
  std::vector<PlayerRecord> players = ManyPlayers();
  WritePlayers(call, players);
  std::vector<int> expected(kPlayers);
  for (int n = 1; n <= kPlayers; ++n) expected[static_cast<std::size_t>(n - 1)] = n;
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
    return players[static_cast<std::size_t>(a - 1)].MonthScore > players[static_cast<std::size_t>(b - 1)].MonthScore;
  });
  for (int firstAsk : {1, 10, 11, kPlayers}) {
    SCOPED_TRACE(firstAsk);
    auto dat = call.files.Open("TARVOLIN.DAT", OpenMode::Read, Access::Plain);
    Ranking ranking(*dat);
    ASSERT_EQ(ranking.Count(), kPlayers);
    ranking.RecordAt(firstAsk);
    for (int rank = 1; rank <= kPlayers; ++rank)
      ASSERT_EQ(ranking.RecordAt(rank), expected[static_cast<std::size_t>(rank - 1)]) << "rank " << rank;
  }
}

TEST(LongPlayerFile, BulletinsShowTheTopTenOfAllPieces) {
  FakeCall call;
  call.st.Config.AnsiBulletinFile = "B.ANS";
  call.st.Config.AsciiBulletinFile = "B.TXT";
  call.st.TodayNumber = 12;
  WriteChampion(call, Champion());
  std::vector<PlayerRecord> players = ManyPlayers();
  // Equal top scores in the last piece and the first: record order decides.
  for (int n : {699, 3, 400}) players[static_cast<std::size_t>(n - 1)].MonthScore = 5000;
  WritePlayers(call, players);
  WriteBulletins(call.st);
  const std::string plain = call.ReadFile("B.TXT");
  std::size_t first = plain.find("PLAYER 3 "), second = plain.find("PLAYER 400 "), third = plain.find("PLAYER 699 ");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_NE(plain.find("10. "), std::string::npos);
  EXPECT_EQ(plain.find("11. "), std::string::npos);
}

}  // namespace
