#include "call/door_main.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/errors.h"
#include "call/door_state.h"
#include "call/door_text.h"
#include "call/exit.h"
#include "call/open_call.h"
#include "call/scoring.h"
#include "call/monthly_record.h"
#include "call/player_file.h"
#include "call/rollover.h"
#include "call/score_card.h"
#include "platform/clock.h"
#include "call/display_files.h"
#include "call/key_input.h"
#include "call/screen_output.h"

namespace {
// The door's number for a failure that carries no number of its own.
constexpr int kInternalError = 51;
constexpr int kInputPastEnd = 62;

void Say(DoorState& st, const std::string& text, int row, int col, int fg, int bg) {
  st.PendingText = text;
  PrintAt(st, row, col, fg, bg, 0);
}

// The caller has used up today's games: tell and end the call.
[[noreturn]] void RefuseCaller(DoorState& st) {
  PrintAt(st, 1, 1, 16, 0, 0);
  Say(st, st.GameName, 5, 36, 13, -1);
  Say(st, "This game may only be played once a day.", 11, 20, 15, 0);
  Say(st, "Exiting", 14, 29, 12, -1);
  Say(st, " " + st.GameName + "...", -1, -1, 14, -1);
  Pause(st, 5, 1);
  PrintAt(st, 1, 1, 16, -1, 0);
  st.ExitReason = kExitAlreadyPlayed;
  ExitDoor(st);
}

void DrawMenu(DoorState& st) {
  // Code page 437: light shade, full block, upper and lower half blocks.
  const std::string edge = "\xB1\xDB";
  const std::string edgeRight = "\xDB\xB1";
  PrintAt(st, 1, 1, 16, 0, 0);
  Say(st, "* T A R V O L I N *", 7, 28, 12, -1);
  Say(st, edge + std::string(26, '\xDF') + edgeRight, 9, 22, 2, -1);
  for (int row = 10; row <= 13; ++row) Say(st, edge + std::string(26, ' ') + edgeRight, row, 22, -1, -1);
  Say(st, edge + std::string(26, '\xDC') + edgeRight, 14, 22, -1, -1);
  Say(st, "[1] Play Tarvolin", 10, 28, 14, -1);
  Say(st, "[2] Score Card", 11, 28, -1, -1);
  Say(st, "[3] Instructions", 12, 28, -1, -1);
  Say(st, "[4] Don't Play", 13, 28, -1, -1);
}

// The menu box parts on the local console as the game begins.
void PartMenuBox(DoorState& st) {
  for (int round = 0; round < 9; ++round) {
    ScrollWindow(st, 3, 20, 11, 62, 1, 7);
    ScrollWindow(st, 12, 20, 20, 62, -1, 7);
    Pause(st, 0.01, 0);
  }
}

// Handles one menu key; true when the menu is to be drawn again.
bool MenuChoice(DoorState& st, const std::string& key) {
  if (key == "2") {
    ShowScoreCard(st, false);
  } else if (key == "3") {
    ShowInstructions(st);
  } else if (key == "4") {
    // Leaving now must not use up the caller's day.
    st.CurrentPlayer.LastVisit = st.PreviousVisit;
    ConfirmQuit(st);
    st.CurrentPlayer.LastVisit = st.io.clock.DateText();
  } else if (key == "M") {
    PrintAt(st, 1, 1, 16, 0, 0);
    ShowMonthlyRecord(st);
    Pause(st, 60, 1);
  } else {
    return false;
  }
  return true;
}

// Ends the run after a failure that reached the top; the exit code. A
// failure while the report runs ends the program without a second report.
int HandleFailure(DoorState& st, const DoorError& failure, int depth = 0) {
  constexpr int kLastAttempt = 2;
  try {
    if (depth == 0) ErrorTrap(st, failure);
    if (!st.FatalErrorShown && depth == 1) FatalError(st, failure.Number());
    EndProgram(st);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  } catch (const DoorError& second) {
    if (depth < kLastAttempt) return HandleFailure(st, second, depth + 1);
  } catch (const std::exception& second) {
    if (depth < kLastAttempt) return HandleFailure(st, DoorError(kInternalError, second.what()), depth + 1);
  }
  return 0;
}
}  // namespace

void DoorMain(DoorState& st) {
  OpenCall(st);
  st.CallPhase = 2;
  st.GameActive = false;
  ReadGamesPerDay(st);
  ShowDisplayFile(st);
  WipeLocalScreen(st);
  DayRollOver(st);
  BestRollOver(st);
  LoadPlayer(st);
  MainMenu(st);
  std::string& played = st.CurrentPlayer.PlayRecord;
  if (st.TodayNumber >= 1 && st.TodayNumber <= static_cast<int>(played.size())) played[st.TodayNumber - 1] = 'X';
  st.GameActive = true;
  StartGame(st);
}

int RunDoor(DoorState& st) {
  try {
    DoorMain(st);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  } catch (const DoorError& failure) {
    return HandleFailure(st, failure);
  } catch (const std::exception& failure) {
    return HandleFailure(st, DoorError(kInternalError, failure.what()));
  }
  return 0;
}

void MainMenu(DoorState& st) {
  st.GameActive = false;
  if (!st.MayPlay) RefuseCaller(st);
  for (;;) {
    DrawMenu(st);
    for (;;) {
      GetKey(st, 1);
      std::string key = UpperCase(st.KeyText);
      if (key == "1") {
        PartMenuBox(st);
        return;
      }
      if (MenuChoice(st, key)) break;
    }
  }
}

void RefusePlayingElsewhere(DoorState& st) {
  // Laid out as the refusal of a caller who used up today's games.
  PrintAt(st, 1, 1, 16, 0, 0);
  Say(st, st.GameName, 5, 36, 13, -1);
  Say(st, "This name is already playing on another node.", 11, 18, 15, 0);
  Say(st, "Exiting", 14, 29, 12, -1);
  Say(st, " " + st.GameName + "...", -1, -1, 14, -1);
  Pause(st, 5, 1);
  PrintAt(st, 1, 1, 16, -1, 0);
  st.ExitReason = kExitPlayingElsewhere;
  ExitDoor(st);
}

void ConfirmQuit(DoorState& st) {
  for (int row = 9; row <= 18; ++row) Say(st, std::string(36, ' '), row, 20, -1, 0);
  Say(st, "Do you really want to", 10, 26, 14, 0);
  Say(st, "quit before you play?", 11, 26, -1, -1);
  Say(st, "Choose [ ]es or [ ]o ", 13, 26, 15, -1);
  Say(st, "Y", 13, 34, 12, -1);
  Say(st, "N", 13, 43, -1, -1);
  for (;;) {
    GetKey(st, 2);
    std::string key = UpperCase(st.KeyText);
    if (key == "N") return;
    if (key == "Y") {
      PrintAt(st, 1, 1, 16, 0, 0);
      st.ExitReason = kExitQuitBeforePlaying;
      ExitDoor(st);
    }
  }
}

void ReadGamesPerDay(DoorState& st) {
  // Nobody locks the configuration file, so a plain read is a shared read.
  TextFileReader file(st.io.disk, st.ConfigFile);
  std::vector<std::string> lines = file.ReadLines(13);
  if (lines.size() < 13) throw DoorError(kInputPastEnd, st.ConfigFile + ": no line 13");
  st.GamesPerDay = RoundedNumber(StripBlanks(lines[12]));
  st.GamesLeftThisCall = st.GamesPerDay;
}
