#include "call/open_call.h"

#include <string>

#include "call/call_end.h"
#include "call/command_line.h"
#include "call/configuration.h"
#include "call/door_directory_check.h"
#include "call/door_state.h"
#include "call/door_text.h"
#include "call/drop_file.h"
#include "call/key_input.h"
#include "call/screen_output.h"
#include "call/supervision.h"
#include "platform/clock.h"
#include "screen/console.h"

namespace {
using enum Colour;

// "IN: NAME HH:MM MM-DD-YYYY BAUD Color|Mono".
std::string BuildLogInLine(Call& st) {
  const ClockReading now = st.io.clock.Now();
  const CallSettings& s = st.settings;
  return "IN: " + s.UserName + " " + TimeOfDayText(now.seconds, false) + " " + now.date + " " + s.BaudText + " " +
         (s.GraphicsMode == 1 ? "Color" : "Mono");
}

// The caller's time was cut for the midnight maintenance: go on or leave.
void AskTimeAdjustment(Call& st) {
  Screens& out = st.screens;
  TextLine(out, Keep, Keep, "");
  TextLine(out, Keep, Keep,
           "Your time has been adjusted to " + std::to_string(st.time.MaintenanceMinutes) +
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

void SetLocalModeCaller(Call& st, CallSettings& settings) {
  settings.LocalMode = true;
  settings.UserName = UpperCase(settings.Config.SysopName);
  settings.BaudText = "Local";
  SetTimeLeft(st, 99);
}
}  // namespace

void OpenCall(Call& st, CallSettings& settings) {
  st.io.console.ClearTextArea();
  st.time.CallOpened = false;
  ParseCommandLine(st, settings);
  ReadConfiguration(st, settings);
  RefuseLocksThatStayLocal(settings);
  if (settings.LocalMode)
    SetLocalModeCaller(st, settings);
  else
    ReadDropFile(st, settings);
  if (settings.LocalMode) settings.GraphicsMode = 1;  // the sysop's own screen shows colour
  st.screens.callerMono = settings.GraphicsMode == 2;
  if (st.RunModeKnown) st.RunModeKnown(st);
  DrawStatusLines(st);
  st.io.console.SetForeground(7);
  st.io.console.SetBackground(0);
  st.screens.fg = Grey;
  st.screens.bg = Black;
  settings.LogInLine = BuildLogInLine(st);
  ShowBanner(st);
  if (st.time.MaintenanceMinutes > 0) AskTimeAdjustment(st);
  if (st.settings.GraphicsMode != 1) {
    ChooseGraphicsMode(st);
    return;
  }
  if (st.time.MaintenanceMinutes != 0) return;
  TextLine(st.screens, Keep, Keep, "");
  Text(st.screens, White, Keep, "Press ");
  Text(st.screens, Yellow, Keep, "any key ");
  Text(st.screens, White, Keep, "to continue...");
  GetKey(st, KeyClass::Any);
}

void ShowBanner(Call& st) {
  st.StartupStep = 0;
  Screens& out = st.screens;
  Text(out, 1, 1, Grey, Black, "");
  Text(out, 1, 1, ClearScreen, Black, "");
  std::string title = kGameName + " Door Game, ";
  Text(out, 1, 1, White, Black, title);
  Text(out, LightRed, Keep, kGameVersion);
  Text(out, White, Keep, kMakerBy);
  Text(out, Yellow, Keep, kMakerName);
  std::string hyphens(title.size() + kGameVersion.size() + kMakerBy.size() + kMakerName.size(), '-');
  Text(out, 1, 1, Keep, Keep, "");
  TextLine(out, Keep, Keep, "");
  TextLine(out, Grey, Keep, kMakerLine);
  TextLine(out, LightRed, Keep, hyphens);
  TextLine(out, Keep, Keep, "");
  TextLine(out, White, Keep, st.settings.MultiNode ? "Multi-Node Operation" : "Single Node Operation");
  TextLine(out, Keep, Keep, "");
  TextLine(out, Keep, Keep, "");
  TextLine(out, LightRed, Keep, hyphens);
  if (!st.settings.Config.BannerText.empty()) {
    Text(out, White, Keep, "`");
    Text(out, Grey, Keep, st.settings.Config.BannerText);
    TextLine(out, White, Keep, "'");
  }
  TextLine(out, LightRed, Keep, hyphens);
}

void ChooseGraphicsMode(Call& st) {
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
      out.callerMono = key == "M";
      return;
    }
    if (key == "A") throw CallEnd{kExitNoAnsi};
  }
}
