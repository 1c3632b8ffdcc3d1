#pragma once
// The lines of the month's standings that the score card shows and the
// bulletins hold: the two title lines and one line a rank, each as
// coloured pieces from a column on, laid out once for both. Colours are
// the 16 of the PC palette (14 yellow, 15 white, ...).
#include <cstdint>
#include <string>
#include <vector>

#include "records/player_record.h"
#include "records/record_codec.h"

// A run of text in one colour.
struct Piece {
  int colour;
  std::string text;
};

// One line of the standings: its pieces, the first at `column` (from 1).
struct StandingsLine {
  int column = 1;
  std::vector<Piece> pieces;
};

// What a rank line shows after the rank, column by column.
enum class RankField { Name, MonthScore, TodayScore, LastPlayed, GamesPlayed };

// How one medium lays the lines out.
struct StandingsStyle {
  int titleCentre;   // a title line starts at titleCentre - half its width
  const char* with;  // the word between the name and the score
  int nameColour;    // of a title line's name and score
  int rankColumn;    // where a rank line starts
  int rankGap;       // blanks after a rank's "n."
  int rankColour;
  struct Field {
    RankField field;
    int width;  // right-aligned in this width (the name: cut to it)
    int colour;
  };
  std::vector<Field> fields;
};

// The score card's screen and the bulletin files.
extern const StandingsStyle kScoreCardStyle;
extern const StandingsStyle kBulletinStyle;

// "<title>is <name> with <score> Points!", roughly centred; `extra` is the
// width the centring counts for the fixed words.
StandingsLine TitleLine(const StandingsStyle& style, const std::string& title, const std::string& storedName,
                        std::int32_t score, int extra);

// The day a rank line shows: the day of the scores, and the day a player
// who has not played yet ("No Play") is shown as last played on.
struct StandingsDays {
  int scoreDay;
  int today;
};

// The line of rank `rank` for the player record `record`.
StandingsLine RankLine(const StandingsStyle& style, int rank, ByteView record, const StandingsDays& days);

// A score as the standings show it: comma-grouped digits.
std::string ScoreText(std::int32_t score);
// The ANSI colour sequence's parameters for a colour (0-15): "1;33" for 14.
const char* AnsiColour(int colour);
