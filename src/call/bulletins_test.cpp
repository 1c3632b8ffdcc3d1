#include "call/bulletins.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "call/records_test_support.h"

namespace {

using namespace records_test;

const std::string E = "\x1b[";

class Bulletins : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.Config.AnsiBulletinFile = "BULL.ANS";
    settings.Config.AsciiBulletinFile = "BULL.TXT";
    st.session.TodayNumber = 12;
    ChampionRecord c = Champion();
    c.BestName = "SAMPLE CALLER";
    c.BestScore = 1234567;
    c.ChampName = "Players Tied";
    c.ChampScore = 500;
    WriteChampion(call, c);
  }
  FakeCall call;
  Call& st = call.st;
  CallSettings& settings = call.settings;
};

PlayerRecord P(const std::string& name, std::int32_t score, const std::string& lastVisit, int games) {
  PlayerRecord p = Player(name, score);
  p.LastVisit = lastVisit;
  p.GamesPlayed = static_cast<std::int16_t>(games);
  return p;
}

TEST_F(Bulletins, FifteenPlayersByteForByte) {
  PlayerRecord leader = P("A VERY LONG PLAYER NAME HERE", 1500, "12-12-2026", 7);
  leader.DayScore[11] = 1250;
  WritePlayers(call, {P("P01", 100, "12-11-2026", 2), P("P02", 300, "12-03-2026", 3), P("P03", 300, "No Play", 0),
                      P("P04", 50, "12-01-2026", 1), P("P05", 700, "12-22-2026", 4), P("P06", 300, "12-12-2026", 9),
                      P("P07", 20, "12-11-2026", 1), P("P08", 10, "12-11-2026", 1), P("P09", 900, "12-11-2026", 10),
                      P("P10", 5, "12-11-2026", 1), P("P11", 0, "12-11-2026", 1), P("P12", 1, "12-11-2026", 1), leader,
                      P("P14", 2, "12-11-2026", 1), P("P15", 3, "12-11-2026", 1)});
  // Someone else's call changed the champion file: the bulletins use it.
  st.session.Champion = Champion();
  WriteBulletins(st);

  const std::string blocks(78, '\xDF'), doubles(78, '\xCD'), singles(70, '\xC4');
  const std::string name = std::string(18, ' ');
  const std::vector<std::vector<std::string>> rows = {
      {" 1. ", "A VERY LONG PLAYER NA", "       1,500", "     1,250", "     12th", "     7"},
      {" 2. ", "P09" + name, "         900", "         0", "     11th", "    10"},
      {" 3. ", "P05" + name, "         700", "         0", "     22nd", "     4"},
      {" 4. ", "P02" + name, "         300", "         0", "      3rd", "     3"},
      {" 5. ", "P03" + name, "         300", "         0", "     12th", "     0"},
      {" 6. ", "P06" + name, "         300", "         0", "     12th", "     9"},
      {" 7. ", "P01" + name, "         100", "         0", "     11th", "     2"},
      {" 8. ", "P04" + name, "          50", "         0", "      1st", "     1"},
      {" 9. ", "P07" + name, "          20", "         0", "     11th", "     1"},
      {"10. ", "P08" + name, "          10", "         0", "     11th", "     1"},
  };
  const char* rowColours[] = {"1;37m", "1;36m", "1;33m", "1;37m", "0;31m", "1;32m"};

  std::string ansi =
      E + "2J\r\n" + E + "1;37m" + std::string(27, ' ') + "- Tarvolin Score Card -\r\n" + E + "0;32m" + blocks + "\r\n";
  std::string plain = "\f\r\n" + std::string(27, ' ') + "- Tarvolin Score Card -\r\n" + blocks + "\r\n";
  // 38 - (9 + 27 + 13) / 2 = 38 - 24 = 14 (24.5 to the even 24)
  ansi += std::string(14, ' ') + E + "1;33mAll Time Champion " + E + "1;31mis " + E + "1;37mSAMPLE CALLER" + E +
          "1;31m With " + E + "1;37m1,234,567" + E + "1;31m Points!\r\n";
  plain += std::string(14, ' ') + "All Time Champion is SAMPLE CALLER With 1,234,567 Points!\r\n";
  ansi += E + "0;32m" + std::string(5, ' ') + singles + "\r\n";
  plain += std::string(4, ' ') + singles + "\r\n";
  // 38 - (3 + 30 + 12) / 2 = 38 - 22 = 16 (22.5 to the even 22)
  ansi += std::string(16, ' ') + E + "1;33mLast Months Champion " + E + "1;31mis " + E + "1;37mPlayers Tied" + E +
          "1;31m With " + E + "1;37m500" + E + "1;31m Points!\r\n";
  plain += std::string(16, ' ') + "Last Months Champion is Players Tied With 500 Points!\r\n";
  const std::string titles[] = {"Rank       Players               Total     Today    Last    Days ",
                                " ##         Name                 Score     Score   Played  Played"};
  ansi += E + "0;32m" + doubles + "\r\n" + E + "0;36m" + titles[0] + "\r\n" + E + "0;36m" + titles[1] + "\r\n" + E +
          "0;32m" + doubles + "\r\n";
  plain += doubles + "\r\n" + titles[0] + "\r\n" + titles[1] + "\r\n" + doubles + "\r\n";
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      ansi += E + rowColours[i] + row[i];
      plain += row[i];
    }
    ansi += "\r\n";
    plain += "\r\n";
  }
  ansi += E + "0;32m" + blocks + "\r\n" + E + "0m\r\n";
  plain += blocks + "\r\n";

  EXPECT_EQ(call.ReadFile("BULL.ANS"), ansi);
  EXPECT_EQ(call.ReadFile("BULL.TXT"), plain);
}

TEST_F(Bulletins, EmptyPlayerFileGivesHeaderAndClosingLines) {
  call.WriteFile("BULL.TXT", std::string(5000, 'x'));  // replaced, not overwritten in part
  WriteBulletins(st);
  std::string plain = call.ReadFile("BULL.TXT");
  const std::string end = std::string(78, '\xCD') + "\r\n" + std::string(78, '\xDF') + "\r\n";
  EXPECT_EQ(plain.substr(plain.size() - end.size()), end);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 11);
  std::string ansi = call.ReadFile("BULL.ANS");
  EXPECT_EQ(ansi.substr(ansi.size() - 6), E + "0m\r\n");
  EXPECT_EQ(std::count(ansi.begin(), ansi.end(), '\n'), 12);
}

TEST_F(Bulletins, NothingIsWrittenWithoutBothNames) {
  for (int which = 0; which < 2; ++which) {
    FakeCall fresh;
    fresh.settings.Config.AnsiBulletinFile = which == 0 ? "" : "BULL.ANS";
    fresh.settings.Config.AsciiBulletinFile = which == 0 ? "BULL.TXT" : "";
    WritePlayers(fresh, {Player("A", 1)});
    WriteBulletins(fresh.st);
    EXPECT_FALSE(fresh.Exists("BULL.ANS"));
    EXPECT_FALSE(fresh.Exists("BULL.TXT"));
  }
}

}  // namespace
