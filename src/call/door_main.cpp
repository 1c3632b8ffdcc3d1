#include "call/door_main.h"

#include <string>
#include <vector>

#include "base/errors.h"
#include "call/display_files.h"
#include "call/door_state.h"
#include "call/door_text.h"
#include "call/exit.h"
#include "call/key_input.h"
#include "call/monthly_record.h"
#include "call/open_call.h"
#include "call/player_file.h"
#include "call/rollover.h"
#include "call/score_card.h"
#include "call/scoring.h"
#include "call/screen_output.h"
#include "call/supervision.h"
#include "platform/clock.h"

namespace {
constexpr int kInputPastEnd = 62;

using enum Colour;

// Tells the caller why the call cannot go on (`message` at row 11, column
// `col`) and ends it for `reason`.
[[noreturn]] void Refuse(Call& st, int col, const std::string& message, ExitReasonCode reason) {
  Screens& out = st.screens;
  Text(out, 1, 1, ClearScreen, Black, "");
  Text(out, 5, 36, LightMagenta, Keep, kGameName);
  Text(out, 11, col, White, Black, message);
  Text(out, 14, 29, LightRed, Keep, "Exiting");
  Text(out, Yellow, Keep, " " + kGameName + "...");
  Pause(st, 5);
  // A caller who hung up meanwhile has not merely been refused.
  CheckCarrier(st);
  Text(out, 1, 1, ClearScreen, Keep, "");
  throw CallEnd{reason};
}

// The caller has used up today's games: tell and end the call.
[[noreturn]] void RefuseCaller(Call& st) {
  Refuse(st, 20, "This game may only be played once a day.", kExitAlreadyPlayed);
}

void DrawMenu(Screens& out) {
  // Code page 437: light shade, full block, upper and lower half blocks.
  const std::string edge = "\xB1\xDB";
  const std::string edgeRight = "\xDB\xB1";
  Text(out, 1, 1, ClearScreen, Black, "");
  Text(out, 7, 28, LightRed, Keep, "* T A R V O L I N *");
  Text(out, 9, 22, Green, Keep, edge + std::string(26, '\xDF') + edgeRight);
  for (int row = 10; row <= 13; ++row) Text(out, row, 22, Keep, Keep, edge + std::string(26, ' ') + edgeRight);
  Text(out, 14, 22, Keep, Keep, edge + std::string(26, '\xDC') + edgeRight);
  Text(out, 10, 28, Yellow, Keep, "[1] Play Tarvolin");
  Text(out, 11, 28, Keep, Keep, "[2] Score Card");
  Text(out, 12, 28, Keep, Keep, "[3] Instructions");
  Text(out, 13, 28, Keep, Keep, "[4] Don't Play");
}

// The menu box parts on the local console as the game begins.
void PartMenuBox(Call& st) {
  for (int round = 0; round < 9; ++round) {
    ScrollWindow(st.io.console, 3, 20, 11, 62, 1, 7);
    ScrollWindow(st.io.console, 12, 20, 20, 62, -1, 7);
    Wait(st, 0.01);
  }
}

// Handles one menu key; true when the menu is to be drawn again.
bool MenuChoice(Call& st, const std::string& key) {
  if (key == "2") {
    ShowScoreCard(st, false);
  } else if (key == "3") {
    ShowInstructions(st);
  } else if (key == "4") {
    // Leaving now must not use up the caller's day.
    st.session.CurrentPlayer.LastVisit = st.session.PreviousVisit;
    ConfirmQuit(st);
    st.session.CurrentPlayer.LastVisit = st.io.clock.DateText();
  } else if (key == "M") {
    Text(st.screens, 1, 1, ClearScreen, Black, "");
    ShowMonthlyRecord(st);
    Pause(st, 60);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void DoorMain(Call& st, CallSettings& settings) {
  OpenCall(st, settings);
  st.time.CallOpened = true;
  st.game.Active = false;
  ReadGamesPerDay(st, settings);
  ShowDisplayFile(st);
  WipeLocalScreen(st);
  DayRollOver(st);
  BestRollOver(st);
  LoadPlayer(st);
  MainMenu(st);
  std::string& played = st.session.CurrentPlayer.PlayRecord;
  const int today = st.session.TodayNumber;
  if (today >= 1 && today <= static_cast<int>(played.size())) played[today - 1] = 'X';
  st.game.Active = true;
  PlayGames(st);
}

int RunDoor(Call& st, CallSettings& settings) {
  return RunCall(st, [&settings](Call& call) { DoorMain(call, settings); });
}

void MainMenu(Call& st) {
  st.game.Active = false;
  for (;;) {
    // Nothing more is drawn for a caller who left during the pause before.
    CheckCarrier(st);
    if (!st.session.MayPlay) RefuseCaller(st);
    DrawMenu(st.screens);
    for (;;) {
      std::string key = UpperCase(GetKey(st, KeyClass::LettersDigitsBlank));
      if (key == "1") {
        PartMenuBox(st);
        return;
      }
      if (MenuChoice(st, key)) break;
    }
  }
}

void RefusePlayingElsewhere(Call& st) {
  Refuse(st, 18, "This name is already playing on another node.", kExitPlayingElsewhere);
}

void ConfirmQuit(Call& st) {
  Screens& out = st.screens;
  for (int row = 9; row <= 18; ++row) Text(out, row, 20, Keep, Black, std::string(36, ' '));
  Text(out, 10, 26, Yellow, Black, "Do you really want to");
  Text(out, 11, 26, Keep, Keep, "quit before you play?");
  Text(out, 13, 26, White, Keep, "Choose [ ]es or [ ]o ");
  Text(out, 13, 34, LightRed, Keep, "Y");
  Text(out, 13, 43, Keep, Keep, "N");
  for (;;) {
    std::string key = UpperCase(GetKey(st, KeyClass::LettersBlank));
    if (key == "N") return;
    if (key == "Y") {
      Text(out, 1, 1, ClearScreen, Black, "");
      throw CallEnd{kExitQuitBeforePlaying};
    }
  }
}

void ReadGamesPerDay(Call& st, CallSettings& settings) {
  // Nobody locks the configuration file, so a plain read is a shared read.
  TextFileReader file(st.io.disk, settings.ConfigFile);
  std::vector<std::string> lines = file.ReadLines(13);
  if (lines.size() < 13) throw DoorError(kInputPastEnd, settings.ConfigFile + ": no line 13");
  settings.GamesPerDay = RoundedNumber(StripBlanks(lines[12]));
  st.session.GamesLeftThisCall = settings.GamesPerDay;
}
