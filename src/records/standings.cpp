#include "records/standings.h"

#include <algorithm>

#include "base/calendar.h"
#include "base/text.h"

namespace {

// Width of a rank line's name, cut from the stored 30 characters.
constexpr std::size_t kNameShown = 21;

// n / 2 rounded to the nearest whole number, halves to the even one (the
// centring of the title lines).
int HalfRoundedToEven(int n) {
  int half = n / 2;
  if (n % 2 != 0 && half % 2 != 0) ++half;  // k.5 goes to the even neighbour
  return half;
}

// `text` with blanks in front to fill `width` columns (longer texts whole).
std::string RightAligned(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(width);
  return text.size() >= w ? text : std::string(w - text.size(), ' ') + text;
}

// The stored DayScore of `day` (1-31); 0 for other days.
std::int32_t DayScoreOf(const PlayerRecord& rec, int day) {
  return day >= 1 && day <= kDaysInRecord ? rec.DayScore[static_cast<std::size_t>(day - 1)] : 0;
}

std::string FieldText(RankField field, ByteView record, const PlayerRecord& rec, const StandingsDays& days) {
  switch (field) {
    case RankField::Name:
      return PaddedPlayerName(record).substr(0, kNameShown);
    case RankField::MonthScore:
      return ScoreText(rec.MonthScore);
    case RankField::TodayScore:
      return ScoreText(DayScoreOf(rec, days.scoreDay));
    case RankField::LastPlayed: {
      int lastDay = DayOfDate(rec.LastVisit);  // "No Play" reads as 0: today
      return OrdinalText(lastDay == 0 ? days.today : lastDay);
    }
    case RankField::GamesPlayed:
      return std::to_string(rec.GamesPlayed);
  }
  return "";
}

}  // namespace

const StandingsStyle kScoreCardStyle = {40,
                                        " with ",
                                        11,
                                        2,
                                        5,
                                        15,
                                        {{RankField::Name, 0, 11},
                                         {RankField::MonthScore, 17, 15},
                                         {RankField::TodayScore, 9, 15},
                                         {RankField::GamesPlayed, 7, 14}}};

const StandingsStyle kBulletinStyle = {39,
                                       " With ",
                                       15,
                                       1,
                                       1,
                                       15,
                                       {{RankField::Name, 0, 11},
                                        {RankField::MonthScore, 12, 14},
                                        {RankField::TodayScore, 10, 15},
                                        {RankField::LastPlayed, 9, 4},
                                        {RankField::GamesPlayed, 6, 10}}};

StandingsLine TitleLine(const StandingsStyle& style, const std::string& title, const std::string& storedName,
                        std::int32_t score, int extra) {
  std::string name = StripBlanks(storedName);
  std::string points = ScoreText(score);
  int column = style.titleCentre - HalfRoundedToEven(static_cast<int>(points.size() + name.size()) + extra);
  return {std::max(column, 1),
          {{14, title},
           {12, "is "},
           {style.nameColour, name},
           {12, style.with},
           {style.nameColour, points},
           {12, " Points!"}}};
}

StandingsLine RankLine(const StandingsStyle& style, int rank, ByteView record, const StandingsDays& days) {
  PlayerRecord rec = DecodePlayer(record);
  StandingsLine line{style.rankColumn, {}};
  line.pieces.reserve(style.fields.size() + 1);
  std::string rankText = (rank < 10 ? " " : "") + std::to_string(rank) + "." + std::string(style.rankGap, ' ');
  line.pieces.push_back({style.rankColour, rankText});
  for (const StandingsStyle::Field& f : style.fields)
    line.pieces.push_back({f.colour, RightAligned(FieldText(f.field, record, rec, days), f.width)});
  return line;
}

std::string ScoreText(std::int32_t score) { return GroupThousands(std::to_string(score)); }

const char* AnsiColour(int colour) {
  // In the PC palette's order: dark, then bright (bold) colours.
  static constexpr const char* kAnsi[] = {"0;30", "0;34", "0;32", "0;36", "0;31", "0;35", "0;33", "0;37",
                                          "1;30", "1;34", "1;32", "1;36", "1;31", "1;35", "1;33", "1;37"};
  return kAnsi[colour & 15];
}
