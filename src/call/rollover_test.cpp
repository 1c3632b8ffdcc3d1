#include "call/rollover.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "base/errors.h"
#include "call/records_test_support.h"

namespace {

using namespace records_test;

// The start-of-call maintenance as the main flow runs it.
void Maintain(Call& st) {
  DayRollOver(st);
  BestRollOver(st);
}

// The last call was on November 30th; today is December 1st.
ChampionRecord November() {
  ChampionRecord c = Champion(30);
  c.ChampDate = "11-01-2026";
  return c;
}

PlayerRecord WithSpare(PlayerRecord p, std::int16_t spare) {
  p.SpareA = spare;
  return p;
}

TEST(RollOver, NewMonthCrownsWithTheTieRule) {
  struct Case {
    const char* what;
    std::vector<PlayerRecord> players;
    std::string champ;
    std::int32_t champScore;
    std::int16_t spare;
    std::string best;
    std::int32_t bestScore;
  };
  const std::vector<Case> cases = {
      {"500 500 300",
       {Player("A", 500), Player("B", 500), Player("C", 300)},
       "Players Tied",
       500,
       0,
       "BEST EVER",
       5000},
      {"500 300 500",
       {Player("A", 500), Player("B", 300), Player("C", 500)},
       "Players Tied",
       500,
       0,
       "BEST EVER",
       5000},
      {"300 300 500",
       {Player("A", 300), Player("B", 300), WithSpare(Player("C", 500), 7)},
       "C",
       500,
       7,
       "BEST EVER",
       5000},
      {"a single 0", {Player("A", 0)}, "Players Tied", 0, 0, "BEST EVER", 5000},
      {"nobody called", {}, "Nobody", 0, 0, "BEST EVER", 5000},
      // The month's last scores still reach the all-time best; an equal
      // later score does not take it from the earlier record.
      {"best beaten", {Player("A", 6000), Player("B", 6000), Player("C", 7000)}, "C", 7000, 0, "C", 7000},
      {"best tied", {Player("A", 300), Player("B", 6000), Player("C", 6000)}, "Players Tied", 6000, 0, "B", 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCall call;
    call.clock.date = "12-01-2026";
    WriteChampion(call, November());
    WritePlayers(call, c.players);
    call.WriteFile("TARVOLIN.TMP", "Temp File For Multi-Node Maintenance.\r\n");
    Maintain(call.st);
    ChampionRecord after = ReadChampion(call);
    EXPECT_EQ(after.ChampName, c.champ);
    EXPECT_EQ(after.ChampScore, c.champScore);
    EXPECT_EQ(after.ChampSpare, c.spare);
    EXPECT_EQ(after.ChampDate, "12-01-2026");
    EXPECT_EQ(after.BestName, c.best);
    EXPECT_EQ(after.BestScore, c.bestScore);
    EXPECT_EQ(after.MaintDayA, 1);
    EXPECT_EQ(after.MaintDayB, 1);
    EXPECT_EQ(call.ReadFile("TARVOLIN.DAT"), "");  // the new month's file
    EXPECT_FALSE(call.Exists("TARVOLIN.TMP"));
    EXPECT_EQ(EncodeChampion(call.st.session.Champion), EncodeChampion(after));
    EXPECT_EQ(call.st.session.TodayNumber, 1);
  }
}

TEST(RollOver, NewDayClearsGamesLeftAndRescansTheBest) {
  FakeCall call;
  ChampionRecord held = Champion(11);
  WriteChampion(call, held);
  PlayerRecord a = Player("A", 300, 2), b = Player("B", 5600, 1), c = Player("C", 5600, 3);
  a.DayScore[10] = 75;
  a.PlayRecord[10] = 'X';
  std::string tail = "cut off";
  call.WriteFile("TARVOLIN.DAT", PlayerFileText({a, b, c}) + tail);
  call.WriteFile("TARVOLIN.TMP", "x");
  Maintain(call.st);
  std::vector<PlayerRecord> after = ReadPlayers(call);
  ASSERT_EQ(after.size(), 3u);
  for (PlayerRecord* p : {&a, &b, &c}) p->GamesLeft = 0;
  EXPECT_EQ(EncodePlayer(after[0]), EncodePlayer(a));
  EXPECT_EQ(EncodePlayer(after[1]), EncodePlayer(b));
  EXPECT_EQ(EncodePlayer(after[2]), EncodePlayer(c));
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT").substr(633), tail);
  ChampionRecord champ = ReadChampion(call);
  EXPECT_EQ(champ.ChampName, "OLD CHAMP");
  EXPECT_EQ(champ.BestName, "B");
  EXPECT_EQ(champ.BestScore, 5600);
  EXPECT_EQ(champ.MaintDayA, 12);
  EXPECT_EQ(champ.MaintDayB, 12);
  EXPECT_FALSE(call.Exists("TARVOLIN.TMP"));
}

TEST(RollOver, NothingIsWrittenWhenTodaysWorkIsDone) {
  struct Case {
    const char* what;
    std::string today;
    ChampionRecord champ;
  };
  ChampionRecord fifth = November();
  fifth.MaintDayA = fifth.MaintDayB = 5;
  const Case cases[] = {
      {"second call of the day", "12-12-2026", Champion(12)},
      // Only the day number counts: the 5th of the next month is no new day.
      {"same day number next month", "12-05-2026", fifth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCall call;
    call.clock.date = c.today;
    WriteChampion(call, c.champ);
    WritePlayers(call, {Player("A", 500, 2)});
    call.WriteFile("TARVOLIN.TMP", "x");
    std::string dat = call.ReadFile("TARVOLIN.DAT"), chp = call.ReadFile("TARVOLIN.CHP");
    // Any write to either file would fail the maintenance.
    call.disk.FailWrite("TARVOLIN.DAT", EIO);
    call.disk.FailWrite("TARVOLIN.CHP", EIO);
    EXPECT_NO_THROW(Maintain(call.st));
    EXPECT_EQ(call.ReadFile("TARVOLIN.DAT"), dat);
    EXPECT_EQ(call.ReadFile("TARVOLIN.CHP"), chp);
    EXPECT_TRUE(call.Exists("TARVOLIN.TMP"));
    EXPECT_EQ(call.st.session.Champion.ChampName, c.champ.ChampName);
  }
}

TEST(RollOver, TheMonthRollsOnTheNextNewDay) {
  FakeCall call;
  ChampionRecord fifth = November();
  fifth.MaintDayA = fifth.MaintDayB = 5;
  WriteChampion(call, fifth);
  WritePlayers(call, {Player("A", 500)});
  call.clock.date = "12-05-2026";
  Maintain(call.st);
  EXPECT_EQ(ReadChampion(call).ChampName, "OLD CHAMP");
  call.clock.date = "12-06-2026";
  Maintain(call.st);
  EXPECT_EQ(ReadChampion(call).ChampName, "A");
  EXPECT_EQ(ReadChampion(call).ChampDate, "12-06-2026");
}

// Step A marked its day but the call ended before the crowning: step B
// crowns, without the tie rule.
TEST(RollOver, SecondStepCrownsWhenTheFirstDidNot) {
  struct Case {
    std::vector<PlayerRecord> players;
    std::string champ;
    std::int32_t score;
  };
  const std::vector<Case> cases = {
      {{Player("A", 300), Player("B", 500), WithSpare(Player("C", 500), 4)}, "B", 500},
      {{Player("A", 0)}, "A", 0},
      {{}, "Nobody", 0},
  };
  for (const Case& c : cases) {
    FakeCall call;
    ChampionRecord champ = November();
    champ.MaintDayA = 12;
    champ.MaintDayB = 11;
    WriteChampion(call, champ);
    WritePlayers(call, c.players);
    Maintain(call.st);
    ChampionRecord after = ReadChampion(call);
    EXPECT_EQ(after.ChampName, c.champ);
    EXPECT_EQ(after.ChampScore, c.score);
    EXPECT_EQ(after.ChampSpare, 0);
    EXPECT_EQ(after.ChampDate, "12-12-2026");
    EXPECT_EQ(after.MaintDayB, 12);
    EXPECT_FALSE(call.Exists("TARVOLIN.DAT"));
  }
}

TEST(RollOver, FirstCallOfANewInstallation) {
  FakeCall call;
  WritePlayers(call, {Player("STRAY", 10)});
  Maintain(call.st);
  ChampionRecord c = ReadChampion(call);
  EXPECT_EQ(c.ChampName, "Nobody");
  EXPECT_EQ(c.ChampDate, "12-01-2026");
  EXPECT_EQ(c.BestName, "Nobody");
  EXPECT_EQ(c.BestScore, 0);
  EXPECT_EQ(c.MaintDayA, 12);
  EXPECT_EQ(c.MaintDayB, 12);
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT"), "");
}

TEST(RollOver, SecondStepMakesItsOwnChampionFileWhenNoneIsThere) {
  FakeCall call;
  WritePlayers(call, {Player("STRAY", 10)});
  call.st.session.Champion.MaintDayA = 9;
  BestRollOver(call.st);
  ChampionRecord c = ReadChampion(call);
  EXPECT_EQ(c.ChampName, "No Champ");
  EXPECT_EQ(c.ChampDate, "12-01-2026");
  EXPECT_EQ(c.BestName, "Nobody");
  EXPECT_EQ(c.MaintDayA, 9);
  EXPECT_EQ(c.MaintDayB, 12);
  EXPECT_FALSE(call.Exists("TARVOLIN.DAT"));
}

TEST(RollOver, DamagedChampionFile) {
  // Empty: taken for missing and made anew.
  FakeCall empty;
  empty.WriteFile("TARVOLIN.CHP", "");
  Maintain(empty.st);
  EXPECT_EQ(ReadChampion(empty).ChampName, "Nobody");
  // Cut short: a fatal error, and nothing is written over either file.
  FakeCall cut;
  std::string part = records_test::AsText(EncodeChampion(Champion(11))).substr(0, 50);
  cut.WriteFile("TARVOLIN.CHP", part);
  WritePlayers(cut, {Player("A", 1, 2)});
  std::string dat = cut.ReadFile("TARVOLIN.DAT");
  try {
    DayRollOver(cut.st);
    ADD_FAILURE() << "a cut-off champion file was used";
  } catch (const DoorError& e) {
    EXPECT_EQ(e.Number(), kBadRecordFileError);
  }
  EXPECT_EQ(cut.ReadFile("TARVOLIN.CHP"), part);
  EXPECT_EQ(cut.ReadFile("TARVOLIN.DAT"), dat);
  EXPECT_THROW(BestRollOver(cut.st), DoorError);
  EXPECT_EQ(cut.ReadFile("TARVOLIN.CHP"), part);
}

}  // namespace
