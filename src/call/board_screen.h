#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "call/screen_output.h"

struct Call;
struct Board;

// Clears the screen and draws the whole game screen.
void DrawGameScreen(Call& st);
// Redraws the 33 holes from BoardCells and the two score values.
void RedrawPegs(Call& st);
// The score fields at rows 21 and 22.
void DrawScores(Call& st);
// The cursor marker ">" at the cursor position.
void DrawCursor(Screens& out, const Board& board);
// Blanks the cursor marker.
void EraseCursor(Screens& out, const Board& board);
// A hole at (row, marker column) as a peg or as empty.
void DrawHole(Screens& out, int row, int markerCol, bool peg);
// The key-help panel at rows 18-21, column 52.
void DrawKeyHelp(Screens& out);
// Blanks rows 18-22 from column 54.
void ClearMessageArea(Screens& out);

// One text of a screen layout, in colours fg on bg. A row of 0 writes it
// where the previous text ended.
struct ScreenText {
  int row = 0;
  int col = 0;
  Colour fg = Colour::Keep;
  Colour bg = Colour::Keep;
  std::string_view text;
};
// Writes the texts in order on both screens.
void WriteTexts(Screens& out, std::span<const ScreenText> texts);
// A number as the game shows it: a leading blank, or the minus sign.
std::string NumberText(std::int32_t value);
// The frame of the board, rows 3-19 from column 17, as code-page-437 bytes.
const std::string& FrameLine(int row);
