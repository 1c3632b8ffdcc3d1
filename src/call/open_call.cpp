#include "call/open_call.h"

#include <string>

#include "call/command_line.h"
#include "call/configuration.h"
#include "call/door_state.h"
#include "call/door_text.h"
#include "call/drop_file.h"
#include "call/exit.h"
#include "platform/clock.h"
#include "screen/console.h"
#include "call/key_input.h"
#include "call/screen_output.h"
#include "call/supervision.h"
#include "call/door_directory_check.h"

namespace {
// Prints `text` at the cursor in the given colours (negative: unchanged).
void Say(DoorState& st, const std::string& text, int fg, int bg, int lineMode) {
  st.PendingText = text;
  PrintAt(st, -1, -1, fg, bg, lineMode);
}

// "IN: NAME HH:MM MM-DD-YYYY BAUD Color|Mono".
std::string BuildLogInLine(DoorState& st) {
  return "IN: " + st.UserName + " " + TimeOfDayText(st.io.clock.SecondsSinceMidnight(), false) + " " +
         st.io.clock.DateText() + " " + st.BaudText + " " + (st.GraphicsMode == 1 ? "Color" : "Mono");
}

// The caller's time was cut for the midnight maintenance: go on or leave.
void AskTimeAdjustment(DoorState& st) {
  Say(st, "", -1, -1, 1);
  Say(st, "Your time has been adjusted to " + std::to_string(st.MaintenanceMinutes) +
              " minutes for Maintenance at midnight.", -1, -1, 1);
  Say(st, "", -1, -1, 1);
  Say(st, "Do you wish to proceed [Y]es / [N]o ?", -1, -1, 0);
  for (;;) {
    GetKey(st, 2);
    std::string key = UpperCase(st.KeyText);
    if (key == "N") {
      st.ExitReason = kExitNoTimeAdjustment;
      ExitDoor(st);
    }
    if (key == "Y") break;
  }
  Say(st, "", -1, -1, 1);
}

void SetLocalModeCaller(DoorState& st) {
  st.LocalMode = true;
  st.UserName = UpperCase(st.Config.SysopName);
  st.BaudText = "Local";
  SetTimeLeft(st, 99);
}
}  // namespace

void OpenCall(DoorState& st) {
  st.io.console.ClearTextArea();
  st.CallPhase = 1;
  st.PortOpen = false;
  st.LocalBackspace = "\x1d \x1d";
  st.RemoteBackspace = "\b \b";
  ParseCommandLine(st);
  ReadConfiguration(st);
  RefuseLocksThatStayLocal(st);
  if (st.LocalMode) SetLocalModeCaller(st);
  else ReadDropFile(st);
  if (st.LocalMode) st.GraphicsMode = 1;  // the sysop's own screen shows colour
  if (st.RunModeKnown) st.RunModeKnown(st);
  DrawStatusLines(st);
  st.io.console.SetForeground(7);
  st.io.console.SetBackground(0);
  st.CurrentFg = 7;
  st.CurrentBg = 0;
  st.LogInLine = BuildLogInLine(st);
  ShowBanner(st);
  if (st.MaintenanceMinutes > 0) AskTimeAdjustment(st);
  if (st.GraphicsMode != 1) {
    ChooseGraphicsMode(st);
    return;
  }
  if (st.MaintenanceMinutes != 0) return;
  Say(st, "", -1, -1, 1);
  Say(st, "Press ", 15, -1, 0);
  Say(st, "any key ", 14, -1, 0);
  Say(st, "to continue...", 15, -1, 0);
  GetKey(st, 0);
}

void ShowBanner(DoorState& st) {
  st.StartupStep = 0;
  PrintAt(st, 1, 1, 7, 0, 0);
  PrintAt(st, 1, 1, 16, 0, 0);
  std::string title = st.GameName + " Door Game, ";
  st.PendingText = title;
  PrintAt(st, 1, 1, 15, 0, 0);
  Say(st, st.GameVersion, 12, -1, 0);
  Say(st, kMakerBy, 15, -1, 0);
  Say(st, kMakerName, 14, -1, 0);
  std::string hyphens(title.size() + st.GameVersion.size() + kMakerBy.size() + kMakerName.size(), '-');
  PrintAt(st, 1, 1, -1, -1, 1);
  Say(st, st.MakerLine, 7, -1, 1);
  Say(st, hyphens, 12, -1, 1);
  Say(st, "", -1, -1, 1);
  Say(st, st.MultiNode ? "Multi-Node Operation" : "Single Node Operation", 15, -1, 1);
  Say(st, "", -1, -1, 1);
  Say(st, "", -1, -1, 1);
  Say(st, hyphens, 12, -1, 1);
  if (!st.Config.BannerText.empty()) {
    Say(st, "`", 15, -1, 0);
    Say(st, st.Config.BannerText, 7, -1, 0);
    Say(st, "'", 15, -1, 1);
  }
  Say(st, hyphens, 12, -1, 1);
}

void ChooseGraphicsMode(DoorState& st) {
  st.StartupStep = 0;
  Say(st, "", -1, -1, 1);
  Say(st, "(C) for Color And Graphics", -1, -1, 1);
  Say(st, "(M) For Mono And Graphics", -1, -1, 1);
  Say(st, "(A) Abort Game - No ANSI Graphics", -1, -1, 1);
  Say(st, "", -1, -1, 1);
  Say(st, "Select to match your monitor & system: ", -1, -1, 0);
  for (;;) {
    GetKey(st, 2);
    std::string key = UpperCase(st.KeyText);
    if (key == "C" || key == "M") {
      st.GraphicsMode = key == "C" ? 1 : 2;
      return;
    }
    if (key == "A") {
      st.ExitReason = kExitNoAnsi;
      ExitDoor(st);
    }
  }
}
