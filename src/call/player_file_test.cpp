#include "call/player_file.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "call/call_files.h"
#include "call/exit.h"
#include "call/records_test_support.h"
#include "call/rollover.h"
#include "records/player_file.h"

namespace {

using namespace records_test;

class PlayerFile : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.GamesPerDay = 3;
    settings.UserName = "SAMPLE CALLER";
  }
  FakeCall call;
  Call& st = call.st;
  CallSettings& settings = call.settings;
};

PlayerRecord Visited(const std::string& name, const std::string& lastVisit, int gamesLeft) {
  PlayerRecord p = Player(name, 100, gamesLeft);
  p.LastVisit = lastVisit;
  return p;
}

TEST_F(PlayerFile, LoadPlayerFindsOrAddsTheCaller) {
  const std::string today = "12-12-2026", yesterday = "12-11-2026";
  const std::string longName = "A CALLER WHOSE NAME RUNS PAST THIRTY";
  struct Case {
    const char* what;
    std::vector<PlayerRecord> players;
    std::string user;
    int gamesPerDay;
    int number;
    bool mayPlay;
    int gamesLeft;
    std::string previous;
    int countAfter;
  };
  const std::vector<Case> cases = {
      {"first caller of the month", {}, "NEW", 3, 1, true, 3, "No Play", 1},
      {"new caller", {Visited("A", yesterday, 0)}, "NEW", 3, 2, true, 3, "No Play", 2},
      {"found", {Visited("A", yesterday, 0), Visited("B", yesterday, 1)}, "B", 3, 2, true, 3, yesterday, 2},
      {"blanks after the name",
       {Visited("A", yesterday, 0), Visited("B", yesterday, 1)},
       "B  ",
       3,
       2,
       true,
       3,
       yesterday,
       2},
      {"case differs", {Visited("Bob", yesterday, 0)}, "BOB", 3, 2, true, 3, "No Play", 2},
      {"same day, none left", {Visited("A", today, 0)}, "A", 3, 1, false, 0, today, 1},
      {"same day, two left", {Visited("A", today, 2)}, "A", 3, 1, true, 2, today, 1},
      {"next day", {Visited("A", yesterday, 0)}, "A", 3, 1, true, 3, yesterday, 1},
      {"no games a day, first call", {Visited("A", yesterday, 0)}, "A", 0, 1, true, 0, yesterday, 1},
      {"no games a day, later call", {Visited("A", today, 0)}, "A", 0, 1, false, 0, today, 1},
      {"name past 30 characters", {Visited(longName, yesterday, 0)}, longName, 3, 1, true, 3, yesterday, 1},
  };
  for (const Case& c : cases) {
    FakeCall fresh;
    if (!c.players.empty()) WritePlayers(fresh, c.players);
    fresh.settings.UserName = c.user;
    fresh.settings.GamesPerDay = c.gamesPerDay;
    LoadPlayer(fresh.st);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fresh.st.session.CurrentPlayer.RecordNumber, c.number);
    EXPECT_EQ(fresh.st.session.MayPlay, c.mayPlay);
    EXPECT_EQ(fresh.st.session.GamesLeftThisCall, c.gamesLeft);
    EXPECT_EQ(fresh.st.session.PreviousVisit, c.previous);
    EXPECT_EQ(fresh.st.session.TodayNumber, 12);
    std::vector<PlayerRecord> after = ReadPlayers(fresh);
    ASSERT_EQ(static_cast<int>(after.size()), c.countAfter);
    const PlayerRecord& mine = after[static_cast<std::size_t>(c.number - 1)];
    EXPECT_EQ(mine.LastVisit, today);
    EXPECT_EQ(mine.GamesLeft, c.gamesLeft);
    EXPECT_EQ(fresh.st.session.CurrentPlayer.GamesLeft, c.gamesLeft);
    for (std::size_t i = 0; i < c.players.size(); ++i)
      if (static_cast<int>(i) != c.number - 1) {
        EXPECT_EQ(EncodePlayer(after[i]), EncodePlayer(c.players[i]));
      }
  }
}

TEST_F(PlayerFile, NewRecordHasTheFreshValues) {
  LoadPlayer(st);
  std::string rec = call.ReadFile("TARVOLIN.DAT");
  ASSERT_EQ(rec.size(), 211u);
  std::string expected = "SAMPLE CALLER" + std::string(17, ' ') + std::string(4 + 4 + 124, '\0') + "12-12-2026" +
                         std::string("\0\0\0\0\x03\0\0\0", 8) + std::string(31, 'O');
  EXPECT_EQ(rec, expected);
}

TEST_F(PlayerFile, CutOffTailOfThePlayerFile) {
  std::string tail = "half a record";
  call.WriteFile("TARVOLIN.DAT", PlayerFileText({Player("A", 1), Player("SAMPLE CALLER", 2)}) + tail);
  LoadPlayer(st);  // an existing player: the tail stays
  EXPECT_EQ(st.session.CurrentPlayer.RecordNumber, 2);
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT").substr(422), tail);
  SavePlayer(st);
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT").substr(422), tail);
  settings.UserName = "NEW";
  LoadPlayer(st);  // a new player takes record 3, where the cut-off one began
  EXPECT_EQ(st.session.CurrentPlayer.RecordNumber, 3);
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT").size(), 633u);
  EXPECT_EQ(ReadPlayers(call)[2].PlayerName, "NEW");
}

TEST_F(PlayerFile, SavePlayerReplacesOnlyTheCallersFields) {
  PlayerRecord mine = Player("SAMPLE CALLER", 300);
  mine.ReservedDay0 = 77;
  mine.DayScore[4] = 125;  // day 5
  mine.DayScore[11] = 50;  // day 12, today
  WritePlayers(call, {Player("A", 1), mine, Player("C", 3)});
  std::string before = call.ReadFile("TARVOLIN.DAT");
  LoadPlayer(st);
  CallerRecord& c = st.session.CurrentPlayer;
  EXPECT_EQ(c.TodayScore(), 50);
  c.MonthScore += 75;
  c.TodayScore() += 75;
  c.GamesPlayed = 4;
  c.GamesLeft = 2;
  SetPlayMark(c.PlayRecord, 12, 'X');
  call.clock.Advance(13 * 3600);  // past midnight: the score stays on day 12
  SavePlayer(st);
  std::vector<PlayerRecord> after = ReadPlayers(call);
  EXPECT_EQ(after[1].MonthScore, 375);
  EXPECT_EQ(after[1].DayScore[11], 125);
  EXPECT_EQ(after[1].DayScore[12], 0);
  EXPECT_EQ(after[1].DayScore[4], 125);
  EXPECT_EQ(after[1].ReservedDay0, 77);
  EXPECT_EQ(after[1].GamesPlayed, 4);
  EXPECT_EQ(after[1].GamesLeft, 2);
  EXPECT_EQ(after[1].LastVisit, "12-12-2026");
  EXPECT_EQ(after[1].PlayRecord, std::string(11, 'O') + "X" + std::string(19, 'O'));
  std::string now = call.ReadFile("TARVOLIN.DAT");
  EXPECT_EQ(now.substr(0, 211), before.substr(0, 211));
  EXPECT_EQ(now.substr(422), before.substr(422));
}

TEST_F(PlayerFile, SavePlayerWithoutARecordFails) {
  EXPECT_THROW(SavePlayer(st), DoorError);
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT"), "");
}

TEST_F(PlayerFile, UpdateBestRaisesOnlyAHigherScore) {
  struct Case {
    std::int32_t mine, heldBest, fileBest;
    std::string bestName;
    std::int32_t bestScore;
  };
  const Case cases[] = {
      {5001, 5000, 5000, "SAMPLE CALLER", 5001},
      {5000, 5000, 5000, "BEST EVER", 5000},  // a tie does not count
      {4000, 5000, 5000, "BEST EVER", 5000},
      // Another node raised the best after this call read it.
      {5500, 5000, 6000, "OTHER NODE", 6000},
  };
  for (const Case& c : cases) {
    FakeCall fresh;
    fresh.settings.UserName = "SAMPLE CALLER";
    WritePlayers(fresh, {Player("SAMPLE CALLER", c.mine)});
    ChampionRecord file = Champion();
    file.BestScore = c.fileBest;
    if (c.fileBest != c.heldBest) file.BestName = "OTHER NODE";
    WriteChampion(fresh, file);
    fresh.st.session.Champion = Champion();
    fresh.st.session.Champion.BestScore = c.heldBest;
    LoadPlayer(fresh.st);
    UpdateBest(fresh.st);
    ChampionRecord after = ReadChampion(fresh);
    EXPECT_EQ(after.BestName, c.bestName) << c.mine;
    EXPECT_EQ(after.BestScore, c.bestScore) << c.mine;
    EXPECT_EQ(fresh.st.session.Champion.BestScore, c.bestScore);
    EXPECT_EQ(after.ChampName, "OLD CHAMP");
  }
}

TEST_F(PlayerFile, UpdateBestSavesFirst) {
  LoadPlayer(st);
  st.session.CurrentPlayer.MonthScore = 9000;
  st.session.Champion = Champion();
  UpdateBest(st);
  EXPECT_EQ(ReadPlayers(call)[0].MonthScore, 9000);
  EXPECT_EQ(ReadChampion(call).BestScore, 9000);
}

// A caller loaded on the last day of December at record `number`; another
// node's first call of January then rolls the month over and plays.
struct MonthChangeDuringACall {
  explicit MonthChangeDuringACall(int number) {
    ChampionRecord december = Champion(31);
    december.ChampDate = "12-01-2026";
    WriteChampion(late, december);
    std::vector<PlayerRecord> players;
    for (int n = 1; n < number; ++n) players.push_back(Player("PLAYER " + std::to_string(n), 10 * n));
    WritePlayers(late, players);
    late.clock.date = "12-31-2026";
    late.settings.UserName = "LATE CALLER";
    late.settings.GamesPerDay = 3;
    LoadPlayer(late.st);
    late.st.session.CurrentPlayer.MonthScore += 9000;
    late.st.session.CurrentPlayer.TodayScore() += 9000;
    other.clock.date = "01-01-2027";
    other.settings.UserName = "JANUARY CALLER";
    other.settings.GamesPerDay = 3;
    DayRollOver(other.st);
    BestRollOver(other.st);
    LoadPlayer(other.st);
    other.st.session.CurrentPlayer.MonthScore += 25;
    SavePlayer(other.st);
  }
  FakeCall late;
  FakeCall other{late.disk};
};

TEST(PlayerFileSave, ALateSaveAfterAMonthChangeWritesNothing) {
  struct Case {
    int number;       // the late caller's record in December
    bool inNewMonth;  // January's file has a record of that name at that number too
  };
  for (const Case& c : {Case{1, false}, Case{5, false}, Case{2, true}}) {
    SCOPED_TRACE(c.number);
    MonthChangeDuringACall m(c.number);
    std::vector<PlayerRecord> expected = ReadPlayers(m.late);
    if (c.inNewMonth) {
      expected.push_back(Player("LATE CALLER", 0));
      WritePlayers(m.late, expected);
    }
    const std::string before = m.late.ReadFile("TARVOLIN.DAT");
    EXPECT_FALSE(SavePlayer(CallFiles(m.late.st), m.late.st.session.CurrentPlayer));
    UpdateBest(m.late.st);  // a closed month's points raise no best score
    EXPECT_EQ(m.late.ReadFile("TARVOLIN.DAT"), before);
    std::vector<PlayerRecord> january = ReadPlayers(m.late);
    ASSERT_EQ(january.size(), c.inNewMonth ? 2u : 1u);  // no gap of empty records
    EXPECT_EQ(january[0].PlayerName, "JANUARY CALLER");
    EXPECT_EQ(january[0].MonthScore, 25);
    EXPECT_EQ(ReadChampion(m.late).BestScore, 5000);
    EXPECT_EQ(ReadChampion(m.late).ChampDate, "01-01-2027");
  }
}

TEST(PlayerFileSave, ALateSaveIntoAnEmptyNewMonthMakesNoFile) {
  MonthChangeDuringACall m(3);
  m.late.files.Delete("TARVOLIN.DAT");  // the new month's first call has not come yet
  EXPECT_FALSE(SavePlayer(CallFiles(m.late.st), m.late.st.session.CurrentPlayer));
  EXPECT_FALSE(m.late.Exists("TARVOLIN.DAT"));
}

TEST_F(PlayerFile, ASaveNeverWritesOverAnotherName) {
  WritePlayers(call, {Player("A", 1), Player("SAMPLE CALLER", 2)});
  LoadPlayer(st);
  st.session.CurrentPlayer.MonthScore = 500;
  // The same file, with another player at the caller's number.
  WritePlayers(call, {Player("A", 1), Player("SOMEONE ELSE", 7)});
  const std::string before = call.ReadFile("TARVOLIN.DAT");
  EXPECT_FALSE(SavePlayer(CallFiles(st), st.session.CurrentPlayer));
  EXPECT_EQ(call.ReadFile("TARVOLIN.DAT"), before);
}

// The day's maintenance clears every player's games left while the caller
// plays on past midnight: the save writes only what the call changed.
TEST_F(PlayerFile, ASaveKeepsWhatTheDayRollOverChanged) {
  PlayerRecord mine = Visited("SAMPLE CALLER", "12-12-2026", 2);
  WritePlayers(call, {mine});
  WriteChampion(call, Champion(12));
  LoadPlayer(st);
  EXPECT_EQ(st.session.CurrentPlayer.GamesLeft, 2);
  FakeCall nextDay(call.disk);
  nextDay.clock.date = "12-13-2026";
  DayRollOver(nextDay.st);
  ASSERT_EQ(ReadPlayers(call)[0].GamesLeft, 0);
  st.session.CurrentPlayer.MonthScore += 50;
  st.session.CurrentPlayer.TodayScore() += 50;
  SavePlayer(st);
  PlayerRecord after = ReadPlayers(call)[0];
  EXPECT_EQ(after.GamesLeft, 0);
  EXPECT_EQ(after.MonthScore, 150);
  EXPECT_EQ(after.DayScore[11], 50);
  // A field the call changes later is written.
  st.session.CurrentPlayer.GamesLeft = 1;
  SavePlayer(st);
  EXPECT_EQ(ReadPlayers(call)[0].GamesLeft, 1);
  EXPECT_EQ(ReadPlayers(call)[0].MonthScore, 150);
}

TEST_F(PlayerFile, TheNameIsHeldFromTheLoadToTheEndOfTheCall) {
  const std::int64_t slot = HoldSlot("SAMPLE CALLER");
  EXPECT_FALSE(call.disk.IsHeld("TARVOLIN.USE", slot));
  LoadPlayer(st);
  EXPECT_TRUE(call.disk.IsHeld("TARVOLIN.USE", slot));
  EXPECT_EQ(call.ReadFile("TARVOLIN.USE"), "");
  RunCall(st, [](Call&) {});  // the call ends
  EXPECT_FALSE(call.disk.IsHeld("TARVOLIN.USE", slot));
}

// One byte per name as records compare names: trailing blanks and the
// characters past 30 do not count, letter case does.
TEST(PlayerHold, SlotsFollowTheRecordsNames) {
  const std::string thirty(30, 'N');
  EXPECT_EQ(HoldSlot("SAMPLE CALLER"), HoldSlot("SAMPLE CALLER   "));
  EXPECT_EQ(HoldSlot(thirty), HoldSlot(thirty + "MORE"));
  EXPECT_NE(HoldSlot("SAMPLE CALLER"), HoldSlot("Sample Caller"));
  EXPECT_NE(HoldSlot("A"), HoldSlot("B"));
  for (const char* name : {"", "A", "SAMPLE CALLER", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"}) {
    EXPECT_GE(HoldSlot(name), 0);
    EXPECT_LT(HoldSlot(name), std::int64_t{1} << 62);
  }
}

TEST_F(PlayerFile, CreateChampionFileStartsAFreshMonth) {
  WritePlayers(call, {Player("A", 1)});
  CreateChampionFile(CallFiles(st), "12-12-2026", 12, st.session.Champion);
  EXPECT_FALSE(call.Exists("TARVOLIN.DAT"));
  std::string expected = std::string(4, '\0') + "Nobody" + std::string(24, ' ') + std::string(4, '\0') + "12-01-2026" +
                         std::string(2, '\0') + "Nobody" + std::string(24, ' ') + std::string(4, '\0') +
                         std::string("\x0c\0\0\0\0\0\0\0", 8);
  EXPECT_EQ(call.ReadFile("TARVOLIN.CHP"), expected);
  EXPECT_EQ(st.session.Champion.ChampName, "Nobody");
  EXPECT_EQ(st.session.Champion.MaintDayA, 12);
}

TEST_F(PlayerFile, CreateChampionFileKeepsOneAnotherNodeJustMade) {
  WritePlayers(call, {Player("A", 1)});
  WriteChampion(call, Champion());
  CreateChampionFile(CallFiles(st), "12-12-2026", 12, st.session.Champion);
  EXPECT_EQ(ReadPlayers(call).size(), 1u);
  EXPECT_EQ(st.session.Champion.BestName, "BEST EVER");
}

}  // namespace
