#include "call/player_file.h"

#include "base/calendar.h"
#include "call/call_files.h"
#include "call/door_main.h"
#include "call/door_state.h"
#include "platform/clock.h"
#include "records/player_file.h"

void LoadPlayer(DoorState& st) {
  // One call at a time per player, on every node: the name is held before
  // its record is read and until the call ends.
  st.PlayerHold.reset();
  st.PlayerHold = HoldPlayer(CallFiles(st), st.UserName);
  if (!st.PlayerHold) RefusePlayingElsewhere(st);
  const std::string today = st.io.clock.DateText();
  st.TodayNumber = DayOfDate(today);
  PlayerLoad load = LoadPlayer(CallFiles(st), st.UserName, today, st.GamesPerDay);
  st.CurrentPlayer = std::move(load.player);
  st.MayPlay = load.mayPlay;
  st.GamesLeftThisCall = load.gamesLeft;
  st.PreviousVisit = std::move(load.previousVisit);
}

void SavePlayer(DoorState& st) { SavePlayer(CallFiles(st), st.CurrentPlayer); }

void UpdateBest(DoorState& st) { UpdateBest(CallFiles(st), st.CurrentPlayer, st.Champion); }
