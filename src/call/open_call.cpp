#include "call/open_call.h"

#include <cstdio>
#include <string>

#include "call/command_line.h"
#include "call/configuration.h"
#include "call/door_state.h"
#include "call/door_text.h"
#include "call/drop_file.h"
#include "call/call_end.h"
#include "platform/clock.h"
#include "screen/console.h"
#include "call/key_input.h"
#include "call/screen_output.h"
#include "call/supervision.h"

namespace {
using enum Colour;

std::string VersionText(double version) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", version);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// "IN: NAME HH:MM MM-DD-YYYY BAUD Color|Mono".
std::string BuildLogInLine(DoorState& st) {
  const ClockReading now = st.io.clock.Now();
  return "IN: " + st.UserName + " " + TimeOfDayText(now.seconds, false) + " " + now.date + " " + st.BaudText + " " +
         (st.GraphicsMode == 1 ? "Color" : "Mono");
}

// The caller's time was cut for the midnight maintenance: go on or leave.
void AskTimeAdjustment(DoorState& st) {
  Screens& out = st.screens;
  TextLine(out, Keep, Keep, "");
  TextLine(out, Keep, Keep, "Your time has been adjusted to " + std::to_string(st.MaintenanceMinutes) +
                                " minutes for Maintenance at midnight.");
  TextLine(out, Keep, Keep, "");
  Text(out, Keep, Keep, "Do you wish to proceed [Y]es / [N]o ?");
  for (;;) {
    std::string key = UpperCase(GetKey(st, KeyClass::LettersBlank));
    if (key == "N") throw CallEnd{kExitNoTimeAdjustment};
    if (key == "Y") break;
  }
  TextLine(out, Keep, Keep, "");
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
  const int localDisplay = DetectLocalDisplay(st);
  st.screens.localMono = localDisplay == 2;
  DetectMultitasker(st);
  ParseCommandLine(st);
  ReadConfiguration(st);
  if (st.LocalMode) SetLocalModeCaller(st);
  else ReadDropFile(st);
  if (st.LocalMode) st.GraphicsMode = localDisplay;
  st.screens.callerMono = st.GraphicsMode == 2;
  if (st.RunModeKnown) st.RunModeKnown(st);
  DrawStatusLines(st);
  st.io.console.SetForeground(7);
  st.io.console.SetBackground(0);
  st.screens.fg = Grey;
  st.screens.bg = Black;
  st.LogInLine = BuildLogInLine(st);
  ShowBanner(st);
  if (st.MaintenanceMinutes > 0) AskTimeAdjustment(st);
  if (st.GraphicsMode != 1) {
    ChooseGraphicsMode(st);
    return;
  }
  if (st.MaintenanceMinutes != 0) return;
  TextLine(st.screens, Keep, Keep, "");
  Text(st.screens, White, Keep, "Press ");
  Text(st.screens, Yellow, Keep, "any key ");
  Text(st.screens, White, Keep, "to continue...");
  GetKey(st, KeyClass::Any);
}

// A Linux console has no PC display adapter to ask: it shows colour.
int DetectLocalDisplay(DoorState&) { return 1; }

// No DOS multitasker exists to give time slices to; waiting is done by the
// idler instead.
double DetectMultitasker(DoorState& st) {
  st.MultitaskerVersion = 0;
  return 0;
}

void ShowBanner(DoorState& st) {
  st.StartupStep = 0;
  Screens& out = st.screens;
  Text(out, 1, 1, Grey, Black, "");
  Text(out, 1, 1, ClearScreen, Black, "");
  std::string title = st.GameName + " Door Game, ";
  Text(out, 1, 1, White, Black, title);
  Text(out, LightRed, Keep, st.GameVersion);
  Text(out, White, Keep, kMakerBy);
  Text(out, Yellow, Keep, kMakerName);
  std::string hyphens(title.size() + st.GameVersion.size() + kMakerBy.size() + kMakerName.size(), '-');
  Text(out, 1, 1, Keep, Keep, "");
  TextLine(out, Keep, Keep, "");
  TextLine(out, Grey, Keep, st.MakerLine);
  TextLine(out, LightRed, Keep, hyphens);
  TextLine(out, Keep, Keep, "");
  if (st.MultitaskerPresent) {
    SetColours(out, Grey, Black);
    out.console.Print("DESQview " + VersionText(st.MultitaskerVersion) + " Detected", true);
  }
  TextLine(out, White, Keep, st.MultiNode ? "Multi-Node Operation" : "Single Node Operation");
  TextLine(out, Keep, Keep, "");
  TextLine(out, Keep, Keep, "");
  TextLine(out, LightRed, Keep, hyphens);
  if (!st.Config.BannerText.empty()) {
    Text(out, White, Keep, "`");
    Text(out, Grey, Keep, st.Config.BannerText);
    TextLine(out, White, Keep, "'");
  }
  TextLine(out, LightRed, Keep, hyphens);
}

void ChooseGraphicsMode(DoorState& st) {
  st.StartupStep = 0;
  Screens& out = st.screens;
  TextLine(out, Keep, Keep, "");
  TextLine(out, Keep, Keep, "(C) for Color And Graphics");
  TextLine(out, Keep, Keep, "(M) For Mono And Graphics");
  TextLine(out, Keep, Keep, "(A) Abort Game - No ANSI Graphics");
  TextLine(out, Keep, Keep, "");
  Text(out, Keep, Keep, "Select to match your monitor & system: ");
  for (;;) {
    std::string key = UpperCase(GetKey(st, KeyClass::LettersBlank));
    if (key == "C" || key == "M") {
      st.GraphicsMode = key == "C" ? 1 : 2;
      out.callerMono = key == "M";
      return;
    }
    if (key == "A") throw CallEnd{kExitNoAnsi};
  }
}
