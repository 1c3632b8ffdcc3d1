#pragma once

struct DoorState;

// Starts a game: counters, fresh board, screen, then the play loop.
[[noreturn]] void StartGame(DoorState& st);
// Recounts the pegs after a Space and awards 25 points for a jump.
void ScoreCheck(DoorState& st);
// The end of a game ("D"): save, then replay panel or game over.
[[noreturn]] void EndGame(DoorState& st);
// The game-over panel; ends the call.
[[noreturn]] void GameOver(DoorState& st);
