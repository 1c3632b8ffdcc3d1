#pragma once

struct DoorState;
struct Board;

// Puts the board into the starting position, cursor on the centre.
void SetUpBoard(Board& board);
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
