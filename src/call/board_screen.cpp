// The game screen: frame, information fields, holes, cursor, scores and the
// key-help panel, drawn on both screens through PrintAt.
#include "call/board_screen.h"

#include <array>
#include <initializer_list>
#include <stdexcept>

#include "call/door_state.h"
#include "game/board.h"
#include "call/screen_output.h"
#include "call/supervision.h"

namespace {

constexpr int kFrameFirstRow = 3;
constexpr int kFrameLastRow = 19;
constexpr int kFrameCol = 17;
constexpr int kNameWidth = 19;

void Put(DoorState& st, int row, int col, int fg, int bg, std::string_view text) {
  st.PendingText = text;
  PrintAt(st, row, col, fg, bg, 0);
}

std::string Chars(int code, int count = 1) { return std::string(count, static_cast<char>(code)); }

// One line of the grid: the joints with five fill characters between each
// two, e.g. a top border from its corners and tees.
std::string GridLine(std::initializer_list<int> joints, int fill) {
  std::string line;
  for (int joint : joints) {
    if (!line.empty()) line += Chars(fill, 5);
    line += Chars(joint);
  }
  return line;
}

std::array<std::string, kFrameLastRow - kFrameFirstRow + 1> BuildFrame() {
  const std::string pad = Chars(32, 12);
  const std::string side = Chars(219);
  const std::string narrowCells = side + GridLine({179, 179, 179, 179}, 32) + side;
  const std::string wideCells = side + GridLine({179, 179, 179, 179, 179, 179, 179, 179}, 32) + side;
  const std::string wideRule = side + GridLine({195, 197, 197, 197, 197, 197, 197, 180}, 196) + side;
  return {
      pad + Chars(220, 21),                                                       // 3
      pad + side + GridLine({218, 194, 194, 191}, 196) + side,                    // 4
      pad + narrowCells,                                                          // 5
      pad + side + GridLine({195, 197, 197, 180}, 196) + side,                    // 6
      Chars(220, 12) + narrowCells + Chars(220, 12),                              // 7
      side + GridLine({218, 194, 197, 197, 197, 197, 194, 191}, 196) + side,      // 8
      wideCells,                                                                  // 9
      wideRule,                                                                   // 10
      wideCells,                                                                  // 11
      wideRule,                                                                   // 12
      wideCells,                                                                  // 13
      side + GridLine({192, 193, 197, 197, 197, 197, 193, 217}, 196) + side,      // 14
      Chars(223, 12) + narrowCells + Chars(223, 12),                              // 15
      pad + side + GridLine({195, 197, 197, 197}, 196) + side,                    // 16
      pad + narrowCells,                                                          // 17
      pad + side + GridLine({192, 193, 193, 217}, 196) + side,                    // 18
      pad + Chars(223, 21),                                                       // 19
  };
}

void DrawFrame(DoorState& st) {
  for (int row = kFrameFirstRow; row <= kFrameLastRow; ++row) {
    bool first = row == kFrameFirstRow;
    Put(st, row, kFrameCol, first ? 2 : -1, first ? 0 : -1, FrameLine(row));
  }
}

void DrawInformation(DoorState& st) {
  const std::string name = st.UserName.substr(0, kNameWidth);
  const std::string games = NumberText(st.GamesLeftThisCall);
  const ScreenText texts[] = {
      {2, 31, 15, -1, "T A R V O L I N "},
      {2, 2, 14, -1, "Name: "},
      {0, 0, 11, 0, name},
      {3, 2, 14, 0, "Games Left    :"},
      {0, 0, 12, -1, games},
      {4, 2, 14, -1, "Time In Game  : "},
      {5, 2, -1, -1, "Time Remaining: "},
  };
  WriteTexts(st, texts);
}

void DrawStartingHoles(DoorState& st) {
  for (int number = 1; number <= 33; ++number) {
    const Hole& hole = st.board.HoleTable[number];
    Put(st, hole.row, hole.holeCol, kPegFg, 0, Chars(hole.startChar));
  }
  Put(st, 11, 39, kEmptyFg, 0, Chars(kEmptyChar));
}

void DrawScoreValues(DoorState& st) {
  const std::string month = NumberText(st.CurrentPlayer.MonthScore);
  const std::string today = NumberText(st.TodayAccumulator);
  Put(st, 21, 16, 12, 0, month);
  Put(st, 22, 16, 12, 0, today);
}

}  // namespace

void WriteTexts(DoorState& st, std::span<const ScreenText> texts) {
  for (const ScreenText& t : texts) {
    st.PendingText = t.text;
    if (t.row == 0) {
      SetColor(st, t.fg, t.bg);
    } else {
      PrintAt(st, t.row, t.col, t.fg, t.bg, 0);
    }
  }
}

std::string NumberText(std::int32_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

const std::string& FrameLine(int row) {
  static const auto frame = BuildFrame();
  if (row < kFrameFirstRow || row > kFrameLastRow) throw std::out_of_range("no frame line in this row");
  return frame[row - kFrameFirstRow];
}

void DrawGameScreen(DoorState& st) {
  Put(st, 1, 1, 16, 0, "");
  DrawFrame(st);
  DrawInformation(st);
  CheckTimeLimit(st, -1);
  DrawStartingHoles(st);
  DrawCursor(st);
  DrawScores(st);
  if (st.board.redraw) RedrawPegs(st);
  DrawKeyHelp(st);
}

void RedrawPegs(DoorState& st) {
  Board& board = st.board;
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      int& cell = board.BoardCells[i][j];
      if (!IsHoleCell(i, j)) cell = kNoHole;
      if (cell == kEmptyHole) Put(st, ScreenRowOf(i), MarkerColOf(j) + 1, kEmptyFg, 0, Chars(kEmptyChar));
      if (cell == kPeg) Put(st, ScreenRowOf(i), MarkerColOf(j) + 1, kPegFg, 0, Chars(kPegChar));
    }
  }
  Put(st, 21, 16, 15, 0, "   ");
  Put(st, 22, 16, 15, 0, "   ");
  DrawScoreValues(st);
}

void DrawScores(DoorState& st) {
  static constexpr ScreenText kLabels[] = {
      {21, 2, 14, 0, "Total Score = "},
      {21, 16, 15, 0, "   "},
      {22, 2, 14, 0, "Todays Score = "},
      {22, 16, 15, 0, "   "},
  };
  WriteTexts(st, kLabels);
  DrawScoreValues(st);
}

void DrawCursor(DoorState& st) { Put(st, st.board.cursorRow, st.board.cursorCol, 10, 0, ">"); }

void EraseCursor(DoorState& st) { Put(st, st.board.cursorRow, st.board.cursorCol, -1, 0, " "); }

void DrawKeyHelp(DoorState& st) {
  static constexpr ScreenText kPanel[] = {
      {18, 52, 12, 0, "[ ] Left   [ ] Right"},
      {18, 53, 14, -1, "4"},
      {18, 64, -1, -1, "6"},
      {18, 55, -1, -1, "="},
      {18, 66, -1, -1, "="},
      {19, 52, 12, 0, "[ ] Up     [ ] Down"},
      {19, 53, 14, -1, "8"},
      {19, 64, -1, -1, "2"},
      {19, 55, -1, -1, "="},
      {19, 66, -1, -1, "="},
      {20, 52, 12, -1, "[     ]   Lift/Place Peg"},
      {20, 53, 14, -1, "Space"},
      {20, 60, -1, -1, "="},
      {21, 52, 12, -1, "[ ]one [ ]elp [ ]edraw"},
      {21, 53, 14, -1, "D"},
      {21, 60, -1, -1, "H"},
      {21, 67, -1, -1, "R"},
  };
  WriteTexts(st, kPanel);
}

void ClearMessageArea(DoorState& st) {
  for (int row = 18; row <= 22; ++row) Put(st, row, 54, -1, 0, std::string(23, ' '));
}
