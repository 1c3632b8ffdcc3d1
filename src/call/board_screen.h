#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct DoorState;
struct Board;

// Clears the screen and draws the whole game screen.
void DrawGameScreen(DoorState& st);
// Redraws the 33 holes from BoardCells and the two score values.
void RedrawPegs(DoorState& st);
// The score fields at rows 21 and 22.
void DrawScores(DoorState& st);
// The cursor marker ">" at the cursor position.
void DrawCursor(DoorState& st);
// Blanks the cursor marker.
void EraseCursor(DoorState& st);
// The key-help panel at rows 18-21, column 52.
void DrawKeyHelp(DoorState& st);
// Blanks rows 18-22 from column 54.
void ClearMessageArea(DoorState& st);

// One text of a screen layout, in colours fg on bg (-1 keeps a colour). A
// row of 0 writes it where the previous text ended.
struct ScreenText {
  int row = 0;
  int col = 0;
  int fg = -1;
  int bg = -1;
  std::string_view text;
};
// Writes the texts in order on both screens.
void WriteTexts(DoorState& st, std::span<const ScreenText> texts);
// A number as the game shows it: a leading blank, or the minus sign.
std::string NumberText(std::int32_t value);
// The frame of the board, rows 3-19 from column 17, as code-page-437 bytes.
const std::string& FrameLine(int row);
