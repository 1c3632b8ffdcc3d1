#pragma once
#include <cstdint>

struct Call;

// Points for one jump, added to the month's and today's score.
inline constexpr int kJumpPoints = 25;

// Plays the caller's games one after another, as long as the caller asks
// for another and has games left, then shows the game-over panel and ends
// the call.
[[noreturn]] void PlayGames(Call& st);
// Recounts the pegs after a Space and awards 25 points for a jump.
void ScoreCheck(Call& st);
// The end of a game ("D"): save, then the offer of another game; true when
// the caller plays another.
bool EndGame(Call& st);
// The game-over panel; ends the call.
[[noreturn]] void GameOver(Call& st);
// Today's score as the 16-bit accumulator holds it: held at the limits of
// the 16-bit range instead of wrapping round.
std::int16_t TodayAccumulatorFor(std::int32_t score);
