#include "call/score_card.h"

#include <string>

#include "call/call_files.h"
#include "call/door_state.h"
#include "call/player_file.h"
#include "call/key_input.h"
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

// Text at (row, col) in foreground fg (negative: colour unchanged).
void Put(DoorState& st, const std::string& text, int row, int col, int fg) {
  st.PendingText = text;
  PrintAt(st, row, col, fg, -1, 0);
}

// Text at the cursor in foreground fg.
void Then(DoorState& st, const std::string& text, int fg) {
  st.PendingText = text;
  SetColor(st, fg, -1);
}

// A line of the standings on `row`.
void Draw(DoorState& st, int row, const StandingsLine& line) {
  Put(st, line.pieces.front().text, row, line.column, line.pieces.front().colour);
  for (std::size_t i = 1; i < line.pieces.size(); ++i) Then(st, line.pieces[i].text, line.pieces[i].colour);
}

void DrawHeader(DoorState& st) {
  PrintAt(st, 1, 1, 16, 0, 0);
  Put(st, "- Tarvolin Score Card -", 1, 29, 15);
  Put(st, kBlockLine, 2, 2, 2);
  Draw(st, 3, TitleLine(kScoreCardStyle, "Best Tarvoliner ", st.Champion.BestName, st.Champion.BestScore, 27));
  Put(st, std::string(70, '\xC4'), 4, 5, 2);
  Draw(st, 5,
       TitleLine(kScoreCardStyle, "Last Months Champion ", st.Champion.ChampName, st.Champion.ChampScore, 30));
  Put(st, kDoubleLine, 6, 2, 2);
  Put(st, "Rank      Players                       Monthly    Todays   Times", 7, 2, 14);
  Put(st, " No.      Name                          Score      Score    Played", 8, 2, -1);
  Put(st, kDoubleLine, 9, 2, 2);
  Put(st, kBlockLine, 20, 2, -1);
}

void ShowRank(DoorState& st, int row, int rank, ByteView record) {
  Draw(st, row, RankLine(kScoreCardStyle, rank, record, {st.TodayNumber, st.TodayNumber}));
}

// The records of the page starting at rank `first`, as they are now.
std::vector<Bytes> ReadPage(DoorState& st, Ranking& ranking, int first) {
  std::vector<Bytes> page;
  CallFiles files(st);
  FileGroup(files, [&] {
    auto dat = OpenPlayerFileToRead(files);
    page = dat ? RankedRecords(*dat, ranking, first, kRowsPerPage) : std::vector<Bytes>();
  });
  return page;
}

void BlankPrompt(DoorState& st) { Put(st, std::string(kPromptWidth, ' '), kPromptRow, kPromptCol, -1); }

// The pause after a full page; false when the caller aborts the listing.
bool PageBreak(DoorState& st) {
  Put(st, "*** ", kPromptRow, kPromptCol, 12);
  Then(st, "[ ]ontinue   [ ]bort ", 15);
  Then(st, "***", 12);
  Put(st, "C", kPromptRow, 31, -1);
  Put(st, "A", kPromptRow, 44, -1);
  GetKey(st, 1);
  if (st.KeyText == "A" || st.KeyText == "a") return false;
  BlankPrompt(st);
  for (int row = kFirstListRow; row <= kLastListRow; ++row) ClearToEndOfLine(st, row, 1);
  return true;
}

}  // namespace

void ShowScoreCard(DoorState& st, bool saveFirst) {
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
  Put(st, "Press any key to continue...", kPromptRow, kPromptCol, 15);
  GetKey(st, 1);
  BlankPrompt(st);
}
