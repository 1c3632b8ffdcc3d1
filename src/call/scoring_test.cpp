// Whole calls on the test doubles, from the menu's "1" to the game-over
// panel and the end of the call.
#include "call/scoring.h"

#include <gtest/gtest.h>

#include "call/door_test_files.h"
#include "call/game_test_support.h"
#include "records/record_codec.h"

using namespace game_test;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A single-node board with three games a day and a DOOR.SYS caller with 45
// minutes, ANSI colour; the caller answers the banner and chooses "1".
class GameCall : public ::testing::Test {
 protected:
  void SetUp() override {
    call.WriteFile("TARVOLIN.CFG", CrLfLines(SampleConfigLines()));
    call.WriteFile("DOOR.SYS", DoorSys("COM2:", "2400", "sample caller", "45", "GR"));
    Keys("x1");
  }
  // The caller's keys, each after a second of waiting.
  void Keys(std::string_view keys) {
    for (char key : keys) call.Remote(std::string(1, key), 1);
  }
  void Run() { ASSERT_EQ(call.Run("TARVOLIN.CFG"), 0); }
  PlayerRecord Player() {
    std::string dat = call.ReadFile("TARVOLIN.DAT");
    Bytes file(dat.begin(), dat.end());
    return DecodePlayer(PlayerBytes(file, 1));
  }
  ChampionRecord Champion() {
    std::string chp = call.ReadFile("TARVOLIN.CHP");
    return DecodeChampion(Bytes(chp.begin(), chp.end()));
  }
  std::string Log() { return call.ReadFile("TARVOLIN.LOG"); }

  FakeCall call;
  static constexpr int kToday = 12;  // the fake clock's 12-12-2026
};

// "Games Left    :" and its value as the caller's terminal gets them.
std::string GamesLeftShown(int games) { return "Games Left    :\x1b[1;31m " + std::to_string(games); }

}  // namespace

TEST_F(GameCall, ThreeGamesADayThenStraightToGameOver) {
  Keys("44 66 D");  // game 1: one jump
  Keys("P");
  Keys("D");  // game 2: nothing
  Keys("p");
  Keys("44 66 d");  // game 3: one jump, then no replay panel
  Keys("n");
  Run();

  const std::string& sent = call.Sent();
  std::size_t first = sent.find(GamesLeftShown(2));
  std::size_t second = sent.find(GamesLeftShown(1));
  std::size_t third = sent.find(GamesLeftShown(0));
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_EQ(Count(sent, "[ ]lay Another Game"), 2);
  EXPECT_EQ(Count(sent, "Preparing Board..."), 2);
  EXPECT_EQ(Count(sent, " G A M E  O V E R "), 1);
  EXPECT_GT(sent.find(" G A M E  O V E R "), third);
  // The second game starts from a fresh board with the scores kept.
  EXPECT_TRUE(Has(sent.substr(second), "\x1b[21;16H 25"));

  PlayerRecord player = Player();
  EXPECT_EQ(player.MonthScore, 50);
  EXPECT_EQ(player.DayScore[kToday - 1], 50);
  EXPECT_EQ(player.GamesPlayed, 3);
  EXPECT_EQ(player.GamesLeft, 0);
  EXPECT_EQ(player.PlayRecord[kToday - 1], 'X');
  // The best score is raised only by "Q" (or the next maintenance).
  EXPECT_EQ(Champion().BestScore, 0);
  EXPECT_TRUE(Has(Log(), "OUT: 12:0"));
  EXPECT_TRUE(Has(Log(), " Normal Exit\r\n"));
}

TEST_F(GameCall, QuitRaisesTheBestAndShowsTheScoreCard) {
  Keys("44 66 D");
  Keys("xQ");  // x is ignored on the replay panel
  Keys("qy");  // q is ignored on the game-over panel, y shows the score card
  Keys("x");   // leaves the score card
  Run();

  const std::string& sent = call.Sent();
  std::size_t gameOver = sent.find(" G A M E  O V E R ");
  ASSERT_NE(gameOver, std::string::npos);
  EXPECT_TRUE(Has(sent.substr(gameOver), "Press any key to continue..."));
  EXPECT_TRUE(Has(sent,
                  "\x1b[1;31m\x1b[40m\x1b[18;55H*\x1b[1;37m G A M E  O V E R \x1b[1;31m*"
                  "\x1b[1;37m\x1b[20;57HView Score Board\x1b[1;33m\x1b[21;59H[ ]es / [ ]o"
                  "\x1b[1;31m\x1b[21;60HY\x1b[21;68HN"));

  PlayerRecord player = Player();
  EXPECT_EQ(player.MonthScore, 25);
  EXPECT_EQ(player.GamesPlayed, 1);
  EXPECT_EQ(player.GamesLeft, 2);
  ChampionRecord champion = Champion();
  EXPECT_EQ(champion.BestScore, 25);
  EXPECT_EQ(champion.BestName, "SAMPLE CALLER");
  EXPECT_TRUE(Has(Log(), " Normal Exit\r\n"));
}

TEST_F(GameCall, GameEndedAtOnceCountsAsPlayed) {
  Keys("DQN");
  Run();
  PlayerRecord player = Player();
  EXPECT_EQ(player.MonthScore, 0);
  EXPECT_EQ(player.GamesPlayed, 1);
  EXPECT_EQ(player.GamesLeft, 2);
  const std::string yellow = "\x1b[1;33m", lightRed = "\x1b[1;31m";
  const std::string blanks(22, ' ');
  EXPECT_TRUE(Has(call.Sent(), yellow + "\x1b[18;52H" + blanks + yellow + "\x1b[19;52H" + blanks + yellow +
                                   "\x1b[20;52H" + blanks + "  " + yellow + "\x1b[20;55H[ ]lay Another Game" +
                                   lightRed + "\x1b[20;56HP" + yellow + "\x1b[21;52H" + blanks + yellow +
                                   "\x1b[21;55H[ ]uit Game   " + lightRed + "\x1b[21;56HQ"));
  EXPECT_TRUE(Has(Log(), " Normal Exit\r\n"));
}

TEST_F(GameCall, NoGamesPerDayStillGivesOneGameAndNoReplay) {
  // A first call of the day may play even when the board allows no games;
  // the one game leaves the count below zero and offers no other.
  std::vector<std::string> lines = SampleConfigLines();
  lines[12] = "0";
  call.WriteFile("TARVOLIN.CFG", CrLfLines(lines));
  Keys("DPN");
  Run();
  const std::string& sent = call.Sent();
  EXPECT_TRUE(Has(sent, "Games Left    :\x1b[1;31m-1"));
  EXPECT_EQ(Count(sent, "[ ]lay Another Game"), 0);
  EXPECT_EQ(Count(sent, " G A M E  O V E R "), 1);
  EXPECT_EQ(Player().GamesPlayed, 1);
  EXPECT_EQ(Player().GamesLeft, -1);
  EXPECT_TRUE(Has(Log(), " Normal Exit\r\n"));
}

TEST(TodayAccumulator, HeldAtTheSixteenBitLimits) {
  EXPECT_EQ(TodayAccumulatorFor(0), 0);
  EXPECT_EQ(TodayAccumulatorFor(775), 775);
  EXPECT_EQ(TodayAccumulatorFor(32767), 32767);
  EXPECT_EQ(TodayAccumulatorFor(32767 + 25), 32767);
  EXPECT_EQ(TodayAccumulatorFor(70000), 32767);
  EXPECT_EQ(TodayAccumulatorFor(-40000), -32768);
}
