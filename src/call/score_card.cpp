#include "call/score_card.h"

#include <string>

#include "call/call_files.h"
#include "call/door_state.h"
#include "call/key_input.h"
#include "call/player_file.h"
#include "call/screen_output.h"
#include "records/player_store.h"
#include "records/standings.h"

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

// A line of the standings on `row`.
void Draw(Screens& out, int row, const StandingsLine& line) {
  const Piece& first = line.pieces.front();
  Text(out, row, line.column, static_cast<Colour>(first.colour), Keep, first.text);
  for (std::size_t i = 1; i < line.pieces.size(); ++i)
    Text(out, static_cast<Colour>(line.pieces[i].colour), Keep, line.pieces[i].text);
}

void DrawHeader(Call& st) {
  Screens& out = st.screens;
  const ChampionRecord& champion = st.session.Champion;
  Text(out, 1, 1, ClearScreen, Black, "");
  Text(out, 1, 29, White, Keep, "- Tarvolin Score Card -");
  Text(out, 2, 2, Green, Keep, kBlockLine);
  Draw(out, 3, TitleLine(kScoreCardStyle, "Best Tarvoliner ", champion.BestName, champion.BestScore, 27));
  Text(out, 4, 5, Green, Keep, std::string(70, '\xC4'));
  Draw(out, 5, TitleLine(kScoreCardStyle, "Last Months Champion ", champion.ChampName, champion.ChampScore, 30));
  Text(out, 6, 2, Green, Keep, kDoubleLine);
  Text(out, 7, 2, Yellow, Keep, "Rank      Players                       Monthly    Todays   Times");
  Text(out, 8, 2, Keep, Keep, " No.      Name                          Score      Score    Played");
  Text(out, 9, 2, Green, Keep, kDoubleLine);
  Text(out, 20, 2, Keep, Keep, kBlockLine);
}

void ShowRank(Call& st, int row, int rank, ByteView record) {
  const int today = st.session.TodayNumber;
  Draw(st.screens, row, RankLine(kScoreCardStyle, rank, record, {today, today}));
}

// The records of the page starting at rank `first`, as they are now.
std::vector<Bytes> ReadPage(Call& st, Ranking& ranking, int first) {
  std::vector<Bytes> page;
  CallFiles files(st);
  FileGroup(files, [&] {
    auto dat = OpenPlayerFileToRead(files);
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
  CallFiles files(st);
  FileGroup(files, [&] {
    auto dat = OpenPlayerFileToRead(files);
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
