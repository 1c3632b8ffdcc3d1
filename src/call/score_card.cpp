#include "call/score_card.h"

#include <string>

#include "call/door_state.h"
#include "call/data_files.h"
#include "call/player_file.h"
#include "records/record_codec.h"
#include "call/key_input.h"
#include "call/screen_output.h"

namespace {

constexpr int kRowsPerPage = 10;
constexpr int kFirstListRow = 10;
constexpr int kLastListRow = 19;
constexpr int kPromptRow = 21;
constexpr int kPromptCol = 26;
constexpr int kPromptWidth = 28;
const std::string kBlockLine(78, '\xDF');
const std::string kDoubleLine(78, '\xCD');

using enum Colour;

// "<title>is <name> with <score> Points!", roughly centred; `extra` is
// the width the centring counts for the fixed words.
void TitleLine(Screens& out, int row, const std::string& title, const std::string& storedName,
               std::int32_t score, int extra) {
  std::string name = TrimBlanks(storedName);
  std::string points = ScoreText(score);
  int col = 40 - HalfRoundedToEven(static_cast<int>(points.size() + name.size()) + extra);
  Text(out, row, col, Yellow, Keep, title);
  Text(out, LightRed, Keep, "is ");
  Text(out, LightCyan, Keep, name);
  Text(out, LightRed, Keep, " with ");
  Text(out, LightCyan, Keep, points);
  Text(out, LightRed, Keep, " Points!");
}

void DrawHeader(Call& st) {
  Screens& out = st.screens;
  Text(out, 1, 1, ClearScreen, Black, "");
  Text(out, 1, 29, White, Keep, "- Tarvolin Score Card -");
  Text(out, 2, 2, Green, Keep, kBlockLine);
  TitleLine(out, 3, "Best Tarvoliner ", st.session.Champion.BestName, st.session.Champion.BestScore, 27);
  Text(out, 4, 5, Green, Keep, std::string(70, '\xC4'));
  TitleLine(out, 5, "Last Months Champion ", st.session.Champion.ChampName, st.session.Champion.ChampScore, 30);
  Text(out, 6, 2, Green, Keep, kDoubleLine);
  Text(out, 7, 2, Yellow, Keep, "Rank      Players                       Monthly    Todays   Times");
  Text(out, 8, 2, Keep, Keep, " No.      Name                          Score      Score    Played");
  Text(out, 9, 2, Green, Keep, kDoubleLine);
  Text(out, 20, 2, Keep, Keep, kBlockLine);
}

void ShowRank(Call& st, int row, int rank, ByteView record) {
  Screens& out = st.screens;
  PlayerRecord rec = DecodePlayer(record);
  std::string rankText = (rank < 10 ? " " : "") + std::to_string(rank) + ".     ";
  Text(out, row, 2, White, Keep, rankText);
  Text(out, LightCyan, Keep, PaddedPlayerName(record).substr(0, 21));
  Text(out, White, Keep, RightAligned(ScoreText(rec.MonthScore), 17));
  Text(out, White, Keep, RightAligned(ScoreText(DayScoreOf(rec, st.session.TodayNumber)), 9));
  Text(out, Yellow, Keep, RightAligned(std::to_string(rec.GamesPlayed), 7));
}

// The records of the page starting at rank `first`, as they are now.
std::vector<Bytes> ReadPage(Call& st, Ranking& ranking, int first) {
  std::vector<Bytes> page;
  FileGroup(st, [&] {
    auto dat = OpenPlayerFileToRead(st);
    page = dat ? RankedRecords(*dat, ranking, first, kRowsPerPage) : std::vector<Bytes>();
  });
  return page;
}

void BlankPrompt(Screens& out) { Text(out, kPromptRow, kPromptCol, Keep, Keep, std::string(kPromptWidth, ' ')); }

// The pause after a full page; false when the caller aborts the listing.
bool PageBreak(Call& st) {
  Screens& out = st.screens;
  Text(out, kPromptRow, kPromptCol, LightRed, Keep, "*** ");
  Text(out, White, Keep, "[ ]ontinue   [ ]bort ");
  Text(out, LightRed, Keep, "***");
  Text(out, kPromptRow, 31, Keep, Keep, "C");
  Text(out, kPromptRow, 44, Keep, Keep, "A");
  const std::string key = GetKey(st, KeyClass::LettersDigitsBlank);
  if (key == "A" || key == "a") return false;
  BlankPrompt(out);
  for (int row = kFirstListRow; row <= kLastListRow; ++row) ClearToEndOfLine(out, row, 1);
  return true;
}

}  // namespace

void ShowScoreCard(Call& st, bool saveFirst) {
  DrawHeader(st);
  if (saveFirst) SavePlayer(st);
  // The ranking is made in one pass and the file closed at once, so it is
  // not held while the caller looks at the card; each page's records are
  // read again by number as the page is shown.
  Ranking ranking;
  std::vector<Bytes> page;
  int count = 0;
  FileGroup(st, [&] {
    auto dat = OpenPlayerFileToRead(st);
    ranking = dat ? Ranking(*dat) : Ranking();
    count = ranking.Count();
    page = dat ? RankedRecords(*dat, ranking, 1, kRowsPerPage) : std::vector<Bytes>();
  });
  for (int first = 1; first <= count; first += kRowsPerPage) {
    if (first > 1) page = ReadPage(st, ranking, first);
    int row = kFirstListRow;
    for (std::size_t i = 0; i < page.size(); ++i)
      if (!page[i].empty()) ShowRank(st, row++, first + static_cast<int>(i), page[i]);
    // Every full page pauses, so no rank is written past the list area.
    if (first + kRowsPerPage <= count && !PageBreak(st)) return;
  }
  Text(st.screens, kPromptRow, kPromptCol, White, Keep, "Press any key to continue...");
  GetKey(st, KeyClass::LettersDigitsBlank);
  BlankPrompt(st.screens);
}
