#include "call/supervision.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "call/door_state.h"
#include "call/exit.h"
#include "call/board_screen.h"
#include "platform/clock.h"
#include "screen/console.h"
#include "call/key_input.h"
#include "call/screen_output.h"
#include "platform/serial_line.h"

namespace {
constexpr std::int32_t kDay = 86400;
constexpr std::int32_t kMaintenanceMargin = 5;  // multi-node calls end at 23:59:55
constexpr std::int32_t kMostSeconds = 5940;     // 99 minutes
constexpr std::int32_t kRaiseBelow = 5880;      // F1 works below 98 minutes

// Floor division, so that a time already used up shows as negative.
int WholeMinutes(std::int32_t seconds) {
  return static_cast<int>(std::floor(seconds / 60.0));
}

// The number as BASIC's STR$ writes it: a blank or a minus sign first.
std::string SignedNumber(int value) {
  return (value >= 0 ? " " : "-") + std::to_string(value >= 0 ? value : -static_cast<long>(value));
}

void Say(DoorState& st, const std::string& text, int row, int col, int fg, int bg) {
  st.PendingText = text;
  PrintAt(st, row, col, fg, bg, 0);
}

void Alert(DoorState& st) {
  st.PendingText = "\a";
  SetColor(st, -1, -1);
}

// The minutes at row 24, column 75 of the sysop's status line.
void ShowStatusMinutes(DoorState& st) {
  LocalConsole& console = st.io.console;
  console.SetTextArea(1, 24);
  console.SetForeground(0);
  console.SetBackground(7);
  console.MoveCursor(24, 75, false);
  std::string field = SignedNumber(st.MinutesLeft);
  field.resize(5, ' ');
  console.Print(field, false);
  console.SetTextArea(1, 23);
}

// The game screen's time in game and time remaining.
void ShowTimeFields(DoorState& st, std::int32_t now) {
  const TimeFieldsSpec& f = st.TimeFields;
  int inGame = static_cast<int>(std::rint((now - st.StartTime) / 60.0));
  Say(st, std::to_string(inGame) + " ", f.inGameRow, f.inGameCol, f.fg, f.bg);
  Say(st, std::to_string(st.MinutesLeft) + (st.MinutesLeft < 10 ? " " : ""), f.leftRow, f.leftCol, f.fg, f.bg);
}
}  // namespace

void CheckCarrier(DoorState& st) {
  if (!st.PortOpen || st.LocalMode) return;
  if (!st.io.serial.CarrierLost()) return;
  st.LocalMode = true;
  st.io.console.SetTextArea(1, 25);
  PrintAt(st, 1, 1, 16, 0, 0);
  Say(st, "Carrier Dropped !!!", 23, 1, 12, 0);
  st.ExitReason = kExitCarrierDropped;
  ExitDoor(st);
}

void CheckTimeLimit(DoorState& st, int force) {
  std::int32_t now = NowSeconds(st);
  // Past midnight the clock restarts at 0. Multi-node deadlines lie before
  // midnight, so there a call that got past it is over too.
  if (now < st.StartTime) now += kDay;
  st.SecondsLeft = st.Deadline - now;
  st.MinutesLeft = WholeMinutes(st.SecondsLeft);
  // Time used up ends a call past its opening at once, even when the minute
  // count stood still (it was used up while the call was being opened).
  bool usedUp = st.SecondsLeft <= 0 && st.CallPhase == 2;
  if (force == 0 && st.MinutesLeft == st.ShownMinutes && !usedUp) return;
  st.ShownMinutes = st.MinutesLeft;
  if (st.SecondsLeft <= 0) {
    st.ExitReason = kExitTimeLimit;
    if (st.CallPhase == 2) {
      PrintAt(st, 1, 1, 16, 0, 0);
      Say(st, "Time Limit has been Exceeded!", 1, 1, 4, 0);
      ExitDoor(st);
    }
  }
  int fg = st.CurrentFg, bg = st.CurrentBg;
  int row = st.io.console.CursorRow(), col = st.io.console.CursorCol();
  ShowStatusMinutes(st);
  if (st.GameActive) {
    if (st.CallPhase == 2 && st.TimeFields.inGameRow != 0) ShowTimeFields(st, now);
    if (st.MinutesLeft < 4) st.WarningPending = true;
  }
  st.io.console.MoveCursor(row, col, true);
  st.CurrentFg = fg;
  st.CurrentBg = bg;
  PrintAt(st, row, col, st.CurrentFg, st.CurrentBg, 0);
}

void TimeWarning(DoorState& st) {
  st.WarningPending = false;
  if (!st.GameActive) return;
  ClearMessageArea(st);
  Say(st, "Warning !", 18, 61, 12, 0);
  Alert(st);
  Say(st, std::to_string(st.MinutesLeft), 20, 56, 15, -1);
  Alert(st);
  st.PendingText = " Minutes Remaining";
  SetColor(st, 14, -1);
  Alert(st);
  Pause(st, 3, 1);
  ClearMessageArea(st);
  DrawKeyHelp(st);
}

void SysopTimeUp(DoorState& st) {
  double clock = st.io.clock.SecondsSinceMidnight();
  std::int32_t limit = st.MultiNode ? static_cast<std::int32_t>(std::rint(kDay - clock - kMaintenanceMargin))
                                    : std::min<std::int32_t>(static_cast<std::int32_t>(std::rint(kDay - clock)),
                                                             kMostSeconds);
  // The added minute itself must fit before the limit.
  if (st.SecondsLeft + 60 <= limit && st.SecondsLeft < kRaiseBelow) {
    st.MinutesLeft += 1;
    st.SecondsLeft += 60;
    st.Deadline += 60;
    st.LastKeyTime = NowSeconds(st);
  }
  CheckTimeLimit(st, -1);
}

void SysopTimeDown(DoorState& st) {
  if (st.SecondsLeft > 60) {
    st.MinutesLeft -= 1;
    st.SecondsLeft -= 60;
    st.Deadline -= 60;
    st.LastKeyTime = NowSeconds(st);
  }
  CheckTimeLimit(st, -1);
}

void ForceBackToBbs(DoorState& st) {
  PrintAt(st, -1, -1, -1, 0, 0);
  PrintAt(st, -1, -1, 16, -1, 0);
  Say(st, "Sysop forcing you back to BBS.....", -1, -1, 12, 0);
  st.io.console.SetForeground(7);
  st.io.console.SetBackground(0);
  WriteLogEntry(st, kExitForcedBySysop);
  EndProgram(st);
}

void DrawStatusLines(DoorState& st) {
  LocalConsole& console = st.io.console;
  console.SetTextArea(1, 25);
  console.ClearTextArea();
  console.SetTextArea(24, 25);
  console.SetForeground(0);
  console.SetBackground(7);
  console.ClearTextArea();
  st.MinutesLeft = WholeMinutes(st.SecondsLeft);
  auto put = [&console](int row, int col, const std::string& text) {
    console.MoveCursor(row, col, false);
    console.Print(text, false);
  };
  std::string title = st.GameName + " " + st.GameVersion;
  put(24, 3, "Baud: " + st.BaudText);
  put(24, (79 - static_cast<int>(title.size())) / 2, title);
  put(24, 65, "     Time:");
  put(24, 75, SignedNumber(st.MinutesLeft) + " ");
  std::string name = st.UserName.substr(0, 19);
  int stars = std::max(0, 19 - static_cast<int>(name.size()) - 1);
  put(25, 3, "User: [" + name + " " + std::string(stars, '*') + "]");
  put(25, 32, "[F1]=TimeUp");
  put(25, 45, "[F2]=TimeDn");
  put(25, 58, "[F7]=Chat");
  put(25, 69, "[F10]=BBS");
  console.SetTextArea(1, 23);
  console.MoveCursor(1, 1, true);
}
