// The game screen: frame, information fields, holes, cursor, scores and the
// key-help panel, drawn on both screens.
#include "call/board_screen.h"

#include <array>
#include <initializer_list>
#include <stdexcept>

#include "call/door_state.h"
#include "call/screen_output.h"
#include "call/supervision.h"
#include "game/board.h"

namespace {

constexpr int kFrameFirstRow = 3;
constexpr int kFrameLastRow = 19;
constexpr int kFrameCol = 17;
constexpr int kNameWidth = 19;

using enum Colour;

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
      pad + Chars(220, 21),                                                   // 3
      pad + side + GridLine({218, 194, 194, 191}, 196) + side,                // 4
      pad + narrowCells,                                                      // 5
      pad + side + GridLine({195, 197, 197, 180}, 196) + side,                // 6
      Chars(220, 12) + narrowCells + Chars(220, 12),                          // 7
      side + GridLine({218, 194, 197, 197, 197, 197, 194, 191}, 196) + side,  // 8
      wideCells,                                                              // 9
      wideRule,                                                               // 10
      wideCells,                                                              // 11
      wideRule,                                                               // 12
      wideCells,                                                              // 13
      side + GridLine({192, 193, 197, 197, 197, 197, 193, 217}, 196) + side,  // 14
      Chars(223, 12) + narrowCells + Chars(223, 12),                          // 15
      pad + side + GridLine({195, 197, 197, 197}, 196) + side,                // 16
      pad + narrowCells,                                                      // 17
      pad + side + GridLine({192, 193, 193, 217}, 196) + side,                // 18
      pad + Chars(223, 21),                                                   // 19
  };
}

void DrawFrame(Screens& out) {
  for (int row = kFrameFirstRow; row <= kFrameLastRow; ++row) {
    bool first = row == kFrameFirstRow;
    Text(out, row, kFrameCol, first ? Green : Keep, first ? Black : Keep, FrameLine(row));
  }
}

void DrawInformation(Call& st) {
  const std::string name = st.settings.UserName.substr(0, kNameWidth);
  const std::string games = NumberText(st.session.GamesLeftThisCall);
  const ScreenText texts[] = {
      {2, 31, White, Keep, "T A R V O L I N "},
      {2, 2, Yellow, Keep, "Name: "},
      {0, 0, LightCyan, Black, name},
      {3, 2, Yellow, Black, "Games Left    :"},
      {0, 0, LightRed, Keep, games},
      {4, 2, Yellow, Keep, "Time In Game  : "},
      {5, 2, Keep, Keep, "Time Remaining: "},
  };
  WriteTexts(st.screens, texts);
}

Colour HoleColour(bool peg) { return static_cast<Colour>(peg ? kPegFg : kEmptyFg); }

void DrawStartingHoles(Screens& out, const Board& board) {
  for (int number = 1; number <= 33; ++number) {
    const Hole& hole = board.HoleTable[number];
    Text(out, hole.row, hole.holeCol, HoleColour(true), Black, Chars(hole.startChar));
  }
  Text(out, 11, 39, HoleColour(false), Black, Chars(kEmptyChar));
}

void DrawScoreValues(Call& st) {
  const std::string month = NumberText(st.session.CurrentPlayer.MonthScore);
  const std::string today = NumberText(st.game.TodayAccumulator);
  Text(st.screens, 21, 16, LightRed, Black, month);
  Text(st.screens, 22, 16, LightRed, Black, today);
}

}  // namespace

void WriteTexts(Screens& out, std::span<const ScreenText> texts) {
  for (const ScreenText& t : texts) {
    if (t.row == 0) {
      Text(out, t.fg, t.bg, t.text);
    } else {
      Text(out, t.row, t.col, t.fg, t.bg, t.text);
    }
  }
}

std::string NumberText(std::int32_t value) { return value < 0 ? std::to_string(value) : " " + std::to_string(value); }

const std::string& FrameLine(int row) {
  static const auto frame = BuildFrame();
  if (row < kFrameFirstRow || row > kFrameLastRow) throw std::out_of_range("no frame line in this row");
  return frame[row - kFrameFirstRow];
}

void DrawGameScreen(Call& st) {
  Screens& out = st.screens;
  Text(out, 1, 1, ClearScreen, Black, "");
  DrawFrame(out);
  DrawInformation(st);
  CheckTimeLimit(st, true);
  DrawStartingHoles(out, st.game.board);
  DrawCursor(out, st.game.board);
  DrawScores(st);
  if (st.game.board.redraw) RedrawPegs(st);
  DrawKeyHelp(out);
}

void RedrawPegs(Call& st) {
  Board& board = st.game.board;
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      int& cell = board.BoardCells[i][j];
      if (!IsHoleCell(i, j)) cell = kNoHole;
      if (cell == kEmptyHole || cell == kPeg) DrawHole(st.screens, ScreenRowOf(i), MarkerColOf(j), cell == kPeg);
    }
  }
  Text(st.screens, 21, 16, White, Black, "   ");
  Text(st.screens, 22, 16, White, Black, "   ");
  DrawScoreValues(st);
}

void DrawScores(Call& st) {
  static constexpr ScreenText kLabels[] = {
      {21, 2, Yellow, Black, "Total Score = "},
      {21, 16, White, Black, "   "},
      {22, 2, Yellow, Black, "Todays Score = "},
      {22, 16, White, Black, "   "},
  };
  WriteTexts(st.screens, kLabels);
  DrawScoreValues(st);
}

void DrawCursor(Screens& out, const Board& board) {
  Text(out, board.cursorRow, board.cursorCol, LightGreen, Black, ">");
}

void EraseCursor(Screens& out, const Board& board) { Text(out, board.cursorRow, board.cursorCol, Keep, Black, " "); }

void DrawHole(Screens& out, int row, int markerCol, bool peg) {
  Text(out, row, markerCol + 1, HoleColour(peg), Black, Chars(peg ? kPegChar : kEmptyChar));
}

void DrawKeyHelp(Screens& out) {
  static constexpr ScreenText kPanel[] = {
      {18, 52, LightRed, Black, "[ ] Left   [ ] Right"},
      {18, 53, Yellow, Keep, "4"},
      {18, 64, Keep, Keep, "6"},
      {18, 55, Keep, Keep, "="},
      {18, 66, Keep, Keep, "="},
      {19, 52, LightRed, Black, "[ ] Up     [ ] Down"},
      {19, 53, Yellow, Keep, "8"},
      {19, 64, Keep, Keep, "2"},
      {19, 55, Keep, Keep, "="},
      {19, 66, Keep, Keep, "="},
      {20, 52, LightRed, Keep, "[     ]   Lift/Place Peg"},
      {20, 53, Yellow, Keep, "Space"},
      {20, 60, Keep, Keep, "="},
      {21, 52, LightRed, Keep, "[ ]one [ ]elp [ ]edraw"},
      {21, 53, Yellow, Keep, "D"},
      {21, 60, Keep, Keep, "H"},
      {21, 67, Keep, Keep, "R"},
  };
  WriteTexts(out, kPanel);
}

void ClearMessageArea(Screens& out) {
  for (int row = 18; row <= 22; ++row) Text(out, row, 54, Keep, Black, std::string(23, ' '));
}
