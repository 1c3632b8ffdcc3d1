// The bookkeeping of a game: counters at its start, points for jumps, the
// end of a game with the offer of another, and the game-over panel.
#include "call/scoring.h"

#include <algorithm>
#include <limits>
#include <string>

#include "call/board_screen.h"
#include "call/call_end.h"
#include "call/door_state.h"
#include "call/play_loop.h"
#include "call/player_file.h"
#include "call/score_card.h"
#include "call/screen_output.h"
#include "call/supervision.h"
#include "game/board.h"

namespace {

using enum Colour;

void BeginGame(Call& st) {
  CallerRecord& player = st.session.CurrentPlayer;
  ++player.GamesPlayed;
  --st.session.GamesLeftThisCall;
  player.GamesLeft = static_cast<std::int16_t>(st.session.GamesLeftThisCall);
  SetUpBoard(st.game.board);
  st.game.TodayAccumulator = TodayAccumulatorFor(player.TodayScore());
  // No game screen for a caller who left while the menu box parted.
  CheckCarrier(st);
  DrawGameScreen(st);
}

// Blanks the key-help panel, rows 18-21 from column 52.
void ClearKeyHelp(Screens& out) {
  for (int row = 18; row <= 21; ++row) Text(out, row, 52, Yellow, Keep, std::string(22, ' '));
}

void OfferAnotherGame(Screens& out) {
  static constexpr ScreenText kPanel[] = {
      {18, 52, Yellow, Keep, "                      "},
      {19, 52, Yellow, Keep, "                      "},
      {20, 52, Yellow, Keep, "                        "},
      {20, 55, Yellow, Keep, "[ ]lay Another Game"},
      {20, 56, LightRed, Keep, "P"},
      {21, 52, Yellow, Keep, "                      "},
      {21, 55, Yellow, Keep, "[ ]uit Game   "},
      {21, 56, LightRed, Keep, "Q"},
  };
  WriteTexts(out, kPanel);
}

}  // namespace

std::int16_t TodayAccumulatorFor(std::int32_t score) {
  using Limits = std::numeric_limits<std::int16_t>;
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(score, Limits::min(), Limits::max()));
}

void PlayGames(Call& st) {
  do {
    BeginGame(st);
    PlayLoop(st);
  } while (EndGame(st));
  GameOver(st);
}

void ScoreCheck(Call& st) {
  int previous = st.game.board.pegCount;
  st.game.board.pegCount = CountPegs(st.game.board);
  if (st.game.board.pegCount + 1 == previous) {
    st.session.CurrentPlayer.MonthScore += kJumpPoints;
    st.game.TodayAccumulator = TodayAccumulatorFor(st.game.TodayAccumulator + kJumpPoints);
  }
  DrawScores(st);
  st.session.CurrentPlayer.TodayScore() = st.game.TodayAccumulator;
}

bool EndGame(Call& st) {
  Screens& out = st.screens;
  SavePlayer(st);
  if (st.session.GamesLeftThisCall <= 0) {
    ClearKeyHelp(out);
    return false;
  }
  OfferAnotherGame(out);
  for (;;) {
    const std::string key = ReadGameKey(st);
    if (key == "P") {
      ClearMessageArea(out);
      Text(out, 20, 56, White, Black, "Preparing Board...");
      Text(out, 20, 56, Keep, Keep, std::string(18, ' '));
      return true;
    }
    if (key == "Q") {
      UpdateBest(st);
      return false;
    }
  }
}

void GameOver(Call& st) {
  Screens& out = st.screens;
  st.game.Active = false;
  ClearMessageArea(out);
  static constexpr ScreenText kPanel[] = {
      {18, 55, LightRed, Black, "*"},
      {0, 0, White, Keep, " G A M E  O V E R "},
      {0, 0, LightRed, Keep, "*"},
      {20, 57, White, Keep, "View Score Board"},
      {21, 59, Yellow, Keep, "[ ]es / [ ]o"},
      {21, 60, LightRed, Keep, "Y"},
      {21, 68, Keep, Keep, "N"},
  };
  WriteTexts(out, kPanel);
  std::string key;
  do {
    key = ReadGameKey(st);
  } while (key != "Y" && key != "N");
  if (key == "Y") ShowScoreCard(st, true);
  Text(out, 1, 1, ClearScreen, Black, "");
  throw CallEnd{kExitNormal};
}
