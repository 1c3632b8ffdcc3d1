#include "call/score_card.h"

#include <string>

#include "base/calendar.h"
#include "base/text.h"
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

// "<title>is <name> with <score> Points!", roughly centred; `extra` is
// the width the centring counts for the fixed words.
void TitleLine(DoorState& st, int row, const std::string& title, const std::string& storedName,
               std::int32_t score, int extra) {
  std::string name = StripBlanks(storedName);
  std::string points = ScoreText(score);
  int col = 40 - HalfRoundedToEven(static_cast<int>(points.size() + name.size()) + extra);
  Put(st, title, row, col, 14);
  Then(st, "is ", 12);
  Then(st, name, 11);
  Then(st, " with ", 12);
  Then(st, points, 11);
  Then(st, " Points!", 12);
}

void DrawHeader(DoorState& st) {
  PrintAt(st, 1, 1, 16, 0, 0);
  Put(st, "- Tarvolin Score Card -", 1, 29, 15);
  Put(st, kBlockLine, 2, 2, 2);
  TitleLine(st, 3, "Best Tarvoliner ", st.Champion.BestName, st.Champion.BestScore, 27);
  Put(st, std::string(70, '\xC4'), 4, 5, 2);
  TitleLine(st, 5, "Last Months Champion ", st.Champion.ChampName, st.Champion.ChampScore, 30);
  Put(st, kDoubleLine, 6, 2, 2);
  Put(st, "Rank      Players                       Monthly    Todays   Times", 7, 2, 14);
  Put(st, " No.      Name                          Score      Score    Played", 8, 2, -1);
  Put(st, kDoubleLine, 9, 2, 2);
  Put(st, kBlockLine, 20, 2, -1);
}

void ShowRank(DoorState& st, int row, int rank, ByteView record) {
  PlayerRecord rec = DecodePlayer(record);
  std::string rankText = (rank < 10 ? " " : "") + std::to_string(rank) + ".     ";
  Put(st, rankText, row, 2, 15);
  Then(st, PaddedPlayerName(record).substr(0, 21), 11);
  Then(st, RightAligned(ScoreText(rec.MonthScore), 17), 15);
  Then(st, RightAligned(ScoreText(DayScoreOf(rec, st.TodayNumber)), 9), 15);
  Then(st, RightAligned(std::to_string(rec.GamesPlayed), 7), 14);
}

// The records of the page starting at rank `first`, as they are now.
std::vector<Bytes> ReadPage(DoorState& st, Ranking& ranking, int first) {
  std::vector<Bytes> page;
  FileGroup(st, [&] {
    auto dat = OpenPlayerFileToRead(st);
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
  Put(st, "Press any key to continue...", kPromptRow, kPromptCol, 15);
  GetKey(st, 1);
  BlankPrompt(st);
}
