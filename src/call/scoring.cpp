// The bookkeeping of a game: counters at its start, points for jumps, the
// end of a game with the offer of another, and the game-over panel.
#include "call/scoring.h"

#include <algorithm>
#include <limits>
#include <string>

#include "call/door_state.h"
#include "call/exit.h"
#include "game/board.h"
#include "call/board_screen.h"
#include "call/play_loop.h"
#include "call/player_file.h"
#include "call/score_card.h"
#include "call/screen_output.h"

namespace {

// Thrown by StartGame when a game is already running further up: it
// unwinds the finished game so that the call's loop of games starts the
// next one, and a long call does not pile up one stack frame set per game.
struct NextGame {};

void Put(DoorState& st, int row, int col, int fg, int bg, std::string_view text) {
  st.PendingText = text;
  PrintAt(st, row, col, fg, bg, 0);
}

void BeginGame(DoorState& st) {
  CallerRecord& player = st.CurrentPlayer;
  ++player.GamesPlayed;
  --st.GamesLeftThisCall;
  player.GamesLeft = static_cast<std::int16_t>(st.GamesLeftThisCall);
  SetUpBoard(st.board);
  st.TodayAccumulator = TodayAccumulatorFor(player.TodayScore());
  DrawGameScreen(st);
  PlayLoop(st);
}

// Blanks the key-help panel, rows 18-21 from column 52.
void ClearKeyHelp(DoorState& st) {
  for (int row = 18; row <= 21; ++row) Put(st, row, 52, 14, -1, std::string(22, ' '));
}

void OfferAnotherGame(DoorState& st) {
  static constexpr ScreenText kPanel[] = {
      {18, 52, 14, -1, "                      "},
      {19, 52, 14, -1, "                      "},
      {20, 52, 14, -1, "                        "},
      {20, 55, 14, -1, "[ ]lay Another Game"},
      {20, 56, 12, -1, "P"},
      {21, 52, 14, -1, "                      "},
      {21, 55, 14, -1, "[ ]uit Game   "},
      {21, 56, 12, -1, "Q"},
  };
  WriteTexts(st, kPanel);
}

}  // namespace

std::int16_t TodayAccumulatorFor(std::int32_t score) {
  using Limits = std::numeric_limits<std::int16_t>;
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(score, Limits::min(), Limits::max()));
}

void StartGame(DoorState& st) {
  if (st.GamesRunning) throw NextGame{};
  st.GamesRunning = true;
  struct Running {
    DoorState& st;
    ~Running() { st.GamesRunning = false; }
  } running{st};
  for (;;) {
    try {
      BeginGame(st);
    } catch (const NextGame&) {
    }
  }
}

void ScoreCheck(DoorState& st) {
  int previous = st.board.pegCount;
  st.board.pegCount = CountPegs(st.board);
  if (st.board.pegCount + 1 == previous) {
    st.CurrentPlayer.MonthScore += kJumpPoints;
    st.TodayAccumulator = TodayAccumulatorFor(st.TodayAccumulator + kJumpPoints);
  }
  DrawScores(st);
  st.CurrentPlayer.TodayScore() = st.TodayAccumulator;
}

void EndGame(DoorState& st) {
  SavePlayer(st);
  if (st.GamesLeftThisCall <= 0) {
    ClearKeyHelp(st);
    GameOver(st);
  }
  OfferAnotherGame(st);
  for (;;) {
    const std::string key = ReadGameKey(st);
    if (key == "P") {
      ClearMessageArea(st);
      Put(st, 20, 56, 15, 0, "Preparing Board...");
      Put(st, 20, 56, -1, -1, std::string(18, ' '));
      StartGame(st);
    }
    if (key == "Q") {
      UpdateBest(st);
      GameOver(st);
    }
  }
}

void GameOver(DoorState& st) {
  st.GameActive = false;
  ClearMessageArea(st);
  static constexpr ScreenText kPanel[] = {
      {18, 55, 12, 0, "*"},
      {0, 0, 15, -1, " G A M E  O V E R "},
      {0, 0, 12, -1, "*"},
      {20, 57, 15, -1, "View Score Board"},
      {21, 59, 14, -1, "[ ]es / [ ]o"},
      {21, 60, 12, -1, "Y"},
      {21, 68, -1, -1, "N"},
  };
  WriteTexts(st, kPanel);
  std::string key;
  do {
    key = ReadGameKey(st);
  } while (key != "Y" && key != "N");
  if (key == "Y") ShowScoreCard(st, true);
  Put(st, 1, 1, 16, 0, "");
  st.ExitReason = kExitNormal;
  ExitDoor(st);
}
