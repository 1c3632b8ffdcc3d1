#include "call/player_file.h"

#include "base/calendar.h"
#include "call/call_files.h"
#include "call/door_main.h"
#include "call/door_state.h"
#include "platform/clock.h"
#include "records/player_file.h"

void LoadPlayer(Call& st) {
  // One call at a time per player, on every node: the name is held before
  // its record is read and until the call ends.
  st.session.PlayerHold.reset();
  st.session.PlayerHold = HoldPlayer(CallFiles(st), st.settings.UserName);
  if (!st.session.PlayerHold) RefusePlayingElsewhere(st);
  const std::string today = st.io.clock.DateText();
  st.session.TodayNumber = DayOfDate(today);
  PlayerLoad load = LoadPlayer(CallFiles(st), st.settings.UserName, today, st.settings.GamesPerDay);
  st.session.CurrentPlayer = std::move(load.player);
  st.session.MayPlay = load.mayPlay;
  st.session.GamesLeftThisCall = load.gamesLeft;
  st.session.PreviousVisit = std::move(load.previousVisit);
}

void SavePlayer(Call& st) { SavePlayer(CallFiles(st), st.session.CurrentPlayer); }

void UpdateBest(Call& st) { UpdateBest(CallFiles(st), st.session.CurrentPlayer, st.session.Champion); }
