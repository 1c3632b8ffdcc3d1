#include "call/score_card.h"

#include <gtest/gtest.h>

#include "call/player_file.h"
#include "call/records_test_support.h"

namespace {

using namespace records_test;

class ScoreCard : public ::testing::Test {
 protected:
  void SetUp() override {
    call.ConnectCaller();
    st.time.CallOpened = true;
    st.time.StartTime = 0;
    st.time.Deadline = 200000;
    st.session.TodayNumber = 12;
    st.session.Champion = Champion();
  }
  // Players P1..Pn with scores n*10 .. 10, in record order.
  void Players(int n) {
    std::vector<PlayerRecord> players;
    for (int i = 1; i <= n; ++i) players.push_back(Player("P" + std::to_string(i), (n - i + 1) * 10));
    WritePlayers(call, players);
  }
  int Count(const std::string& text) {
    int count = 0;
    for (std::size_t at = call.Sent().find(text); at != std::string::npos; at = call.Sent().find(text, at + 1)) ++count;
    return count;
  }
  FakeCall call;
  Call& st = call.st;
  CallSettings& settings = call.settings;
  const std::string kPause = "*** [C]ontinue   [A]bort ***";
  const std::string kClosing = "Press any key to continue...";
};

TEST_F(ScoreCard, Header) {
  st.session.Champion.BestName = "Nobody";
  st.session.Champion.BestScore = 0;
  st.session.Champion.ChampName = "  OLD CHAMP";
  st.session.Champion.ChampScore = 1234567;
  call.Remote("x", 1);
  ShowScoreCard(st, false);
  EXPECT_EQ(call.ScreenRow(1), std::string(28, ' ') + "- Tarvolin Score Card -");
  EXPECT_EQ(call.ScreenRow(2), " " + std::string(78, '\xDF'));
  // 40 - (1 + 6 + 27) / 2 = 23
  EXPECT_EQ(call.ScreenRow(3), std::string(22, ' ') + "Best Tarvoliner is Nobody with 0 Points!");
  // 40 - (9 + 9 + 30) / 2 = 16
  EXPECT_EQ(call.ScreenRow(5), std::string(15, ' ') + "Last Months Champion is OLD CHAMP with 1,234,567 Points!");
  EXPECT_EQ(call.ScreenRow(4), std::string(4, ' ') + std::string(70, '\xC4'));
  EXPECT_EQ(call.ScreenRow(7), " Rank      Players                       Monthly    Todays   Times");
  EXPECT_EQ(call.ScreenRow(8), "  No.      Name                          Score      Score    Played");
  EXPECT_EQ(call.ScreenRow(9), " " + std::string(78, '\xCD'));
  EXPECT_EQ(call.ScreenRow(20), " " + std::string(78, '\xDF'));
  const ScreenGrid& grid = call.console.Grid();
  EXPECT_EQ(grid.At(3, 23).attr & 0x0f, 14);
  EXPECT_EQ(grid.At(3, 39).attr & 0x0f, 12);  // "is "
  EXPECT_EQ(grid.At(3, 42).attr & 0x0f, 11);  // the name
  EXPECT_EQ(grid.At(3, 48).attr & 0x0f, 12);  // " with "
  EXPECT_EQ(grid.At(3, 54).attr & 0x0f, 11);  // the score
  EXPECT_EQ(grid.At(7, 2).attr & 0x0f, 14);
  EXPECT_EQ(grid.At(8, 2).attr & 0x0f, 14);
  // An empty player file: no rows, just the closing prompt.
  EXPECT_EQ(call.ScreenRow(10), "");
  EXPECT_EQ(Count(kClosing), 1);
}

TEST_F(ScoreCard, RanksByMonthScoreWithTiesInRecordOrder) {
  PlayerRecord big = Player("A NAME LONGER THAN TWENTY-ONE", 1234567);
  big.DayScore[11] = 1250;
  big.GamesPlayed = 14;
  WritePlayers(call, {Player("FIRST 500", 500), big, Player("SECOND 500", 500), Player("ZERO", 0)});
  call.Remote("x", 1);
  ShowScoreCard(st, false);
  EXPECT_EQ(call.ScreenRow(10), "  1.     A NAME LONGER THAN TW        1,234,567    1,250     14");
  EXPECT_EQ(call.ScreenRow(11), "  2.     FIRST 500                          500        0      0");
  EXPECT_EQ(call.ScreenRow(12).substr(0, 20), "  3.     SECOND 500 ");
  EXPECT_EQ(call.ScreenRow(13).substr(0, 20), "  4.     ZERO       ");
  const ScreenGrid& grid = call.console.Grid();
  EXPECT_EQ(grid.At(10, 2).attr & 0x0f, 15);
  EXPECT_EQ(grid.At(10, 10).attr & 0x0f, 11);
  EXPECT_EQ(grid.At(10, 40).attr & 0x0f, 15);
  EXPECT_EQ(grid.At(10, 63).attr & 0x0f, 14);
  EXPECT_EQ(call.ScreenRow(21), "");  // the prompt is blanked after the key
}

TEST_F(ScoreCard, TenPlayersNeedNoPause) {
  Players(10);
  call.Remote("x", 1);
  ShowScoreCard(st, false);
  EXPECT_EQ(Count("]ontinue"), 0);
  EXPECT_EQ(Count(kClosing), 1);
  EXPECT_EQ(call.ScreenRow(19).substr(0, 13), " 10.     P10 ");
}

TEST_F(ScoreCard, ElevenPlayersPauseAfterTheTenth) {
  struct Case {
    std::string key;
    bool goesOn;
  };
  for (const Case& c : {Case{"a", false}, Case{"A", false}, Case{"c", true}, Case{" ", true}}) {
    FakeCall fresh;
    fresh.ConnectCaller();
    fresh.st.time.Deadline = 200000;
    fresh.st.session.TodayNumber = 12;
    std::vector<PlayerRecord> players;
    for (int i = 1; i <= 11; ++i) players.push_back(Player("P" + std::to_string(i), 200 - i));
    WritePlayers(fresh, players);
    fresh.Remote(c.key, 1);
    fresh.Remote("x", 1);
    ShowScoreCard(fresh.st, false);
    bool closed = fresh.Sent().find(kClosing) != std::string::npos;
    EXPECT_EQ(closed, c.goesOn) << c.key;
    EXPECT_EQ(fresh.idler.script.size(), c.goesOn ? 0u : 1u) << c.key;
    if (c.goesOn) {
      EXPECT_EQ(fresh.ScreenRow(10).substr(0, 13), " 11.     P11 ");
      for (int row = 11; row <= 19; ++row) EXPECT_EQ(fresh.ScreenRow(row), "") << row;
    } else {
      EXPECT_EQ(fresh.ScreenRow(21), std::string(25, ' ') + "*** [C]ontinue   [A]bort ***");
      EXPECT_EQ(fresh.console.Grid().At(21, 31).attr & 0x0f, 12);
      EXPECT_EQ(fresh.console.Grid().At(21, 33).attr & 0x0f, 15);
      EXPECT_EQ(fresh.ScreenRow(19).substr(0, 13), " 10.     P10 ");
    }
  }
}

// Beyond rank 60 every tenth rank still pauses, so no rank is written
// below the list area.
TEST_F(ScoreCard, LongListsPauseAfterEveryTenthRank) {
  Players(65);
  for (int i = 0; i < 6; ++i) call.Remote("c", 1);
  call.Remote("x", 1);
  ShowScoreCard(st, false);
  EXPECT_EQ(Count("]ontinue"), 6);
  EXPECT_EQ(call.ScreenRow(10).substr(0, 13), " 61.     P61 ");
  EXPECT_EQ(call.ScreenRow(14).substr(0, 13), " 65.     P65 ");
  EXPECT_EQ(call.ScreenRow(15), "");
  EXPECT_EQ(call.ScreenRow(20), " " + std::string(78, '\xDF'));
  EXPECT_TRUE(call.idler.script.empty());
}

TEST_F(ScoreCard, FromTheEndOfAGameTheCallersScoreIsSavedFirst) {
  WritePlayers(call, {Player("LEADER", 1000), Player("SAMPLE CALLER", 100)});
  settings.UserName = "SAMPLE CALLER";
  settings.GamesPerDay = 3;
  LoadPlayer(st);
  st.session.CurrentPlayer.MonthScore = 1500;
  call.Remote("x", 1);
  ShowScoreCard(st, true);
  EXPECT_EQ(call.ScreenRow(10).substr(0, 22), "  1.     SAMPLE CALLER");
  EXPECT_EQ(ReadPlayers(call)[1].MonthScore, 1500);
}

}  // namespace
