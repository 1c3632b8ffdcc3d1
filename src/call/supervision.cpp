#include "call/supervision.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "call/board_screen.h"
#include "call/call_end.h"
#include "call/door_state.h"
#include "call/key_input.h"
#include "call/screen_output.h"
#include "platform/clock.h"
#include "platform/serial_line.h"
#include "screen/console.h"

namespace {
constexpr std::int32_t kDay = 86400;
constexpr std::int32_t kMaintenanceMargin = 5;  // multi-node calls end at 23:59:55
constexpr std::int32_t kMostSeconds = 5940;     // 99 minutes
constexpr std::int32_t kRaiseBelow = 5880;      // F1 works below 98 minutes

// Where the game screen shows the time in game and the time remaining.
struct TimeFieldsSpec {
  int inGameRow, inGameCol;
  int leftRow, leftCol;
  Colour fg, bg;
};
constexpr TimeFieldsSpec kTimeFields{4, 18, 5, 18, Colour::LightRed, Colour::Black};

// Floor division, so that a time already used up shows as negative.
int WholeMinutes(std::int32_t seconds) { return static_cast<int>(std::floor(seconds / 60.0)); }

// The number as BASIC's STR$ writes it: a blank or a minus sign first.
std::string SignedNumber(int value) {
  return (value >= 0 ? " " : "-") + std::to_string(value >= 0 ? value : -static_cast<long>(value));
}

using enum Colour;

void Alert(Screens& out) { Text(out, Keep, Keep, "\a"); }

// The minutes at row 24, column 75 of the sysop's status line.
void ShowStatusMinutes(Call& st) {
  LocalConsole& console = st.io.console;
  console.SetTextArea(1, 24);
  console.SetForeground(0);
  console.SetBackground(7);
  console.MoveCursor(24, 75, false);
  std::string field = SignedNumber(st.time.MinutesLeft);
  field.resize(5, ' ');
  console.Print(field, false);
  console.SetTextArea(1, 23);
}

// The game screen's time in game and time remaining.
void ShowTimeFields(Call& st, std::int32_t now) {
  const TimeFieldsSpec& f = kTimeFields;
  int inGame = static_cast<int>(std::rint((now - st.time.StartTime) / 60.0));
  Text(st.screens, f.inGameRow, f.inGameCol, f.fg, f.bg, std::to_string(inGame) + " ");
  const int left = st.time.MinutesLeft;
  Text(st.screens, f.leftRow, f.leftCol, f.fg, f.bg, std::to_string(left) + (left < 10 ? " " : ""));
}
}  // namespace

void CheckCarrier(Call& st) {
  Screens& out = st.screens;
  Flush(out);
  const bool lineLost = CallerConnected(out) && st.io.serial.CarrierLost();
  // The sysop's terminal closing (or the door told to end) ends the call
  // as a hang-up does: nobody is left to play at the console.
  if (!lineLost && !st.io.console.KeysGone()) return;
  // From here on the screens are the sysop's alone.
  if (lineLost) out.caller = CallerLine::Gone;
  out.console.SetTextArea(1, 25);
  Text(out, 1, 1, ClearScreen, Black, "");
  Text(out, 23, 1, LightRed, Black, "Carrier Dropped !!!");
  throw CallEnd{kExitCarrierDropped};
}

void CheckTimeLimit(Call& st, bool force) {
  std::int32_t now = NowSeconds(st);
  // Past midnight the clock restarts at 0. Multi-node deadlines lie before
  // midnight, so there a call that got past it is over too.
  if (now < st.time.StartTime) now += kDay;
  st.time.SecondsLeft = st.time.Deadline - now;
  st.time.MinutesLeft = WholeMinutes(st.time.SecondsLeft);
  // Time used up ends a call past its opening at once, even when the minute
  // count stood still (it was used up while the call was being opened).
  bool usedUp = st.time.SecondsLeft <= 0 && st.time.CallOpened;
  if (!force && st.time.MinutesLeft == st.time.ShownMinutes && !usedUp) return;
  st.time.ShownMinutes = st.time.MinutesLeft;
  if (usedUp) {
    Text(st.screens, 1, 1, ClearScreen, Black, "");
    Text(st.screens, 1, 1, Red, Black, "Time Limit has been Exceeded!");
    throw CallEnd{kExitTimeLimit};
  }
  Colour fg = st.screens.fg, bg = st.screens.bg;
  int row = st.io.console.CursorRow(), col = st.io.console.CursorCol();
  ShowStatusMinutes(st);
  if (st.game.Active) {
    if (st.time.CallOpened) ShowTimeFields(st, now);
    if (st.time.MinutesLeft < 4) st.time.WarningPending = true;
  }
  st.io.console.MoveCursor(row, col, true);
  Text(st.screens, row, col, fg, bg, "");
}

void TimeWarning(Call& st) {
  st.time.WarningPending = false;
  if (!st.game.Active) return;
  Screens& out = st.screens;
  ClearMessageArea(out);
  Text(out, 18, 61, LightRed, Black, "Warning !");
  Alert(out);
  Text(out, 20, 56, White, Keep, std::to_string(st.time.MinutesLeft));
  Alert(out);
  Text(out, Yellow, Keep, " Minutes Remaining");
  Alert(out);
  Pause(st, 3);
  CheckCarrier(st);
  ClearMessageArea(out);
  DrawKeyHelp(out);
}

void SysopTimeUp(Call& st) {
  double clock = st.io.clock.SecondsSinceMidnight();
  std::int32_t limit = st.settings.MultiNode
                           ? static_cast<std::int32_t>(std::rint(kDay - clock - kMaintenanceMargin))
                           : std::min<std::int32_t>(static_cast<std::int32_t>(std::rint(kDay - clock)), kMostSeconds);
  // The added minute itself must fit before the limit.
  if (st.time.SecondsLeft + 60 <= limit && st.time.SecondsLeft < kRaiseBelow) {
    st.time.MinutesLeft += 1;
    st.time.SecondsLeft += 60;
    st.time.Deadline += 60;
    st.time.LastKeyTime = NowSeconds(st);
  }
  CheckTimeLimit(st, true);
}

void SysopTimeDown(Call& st) {
  if (st.time.SecondsLeft > 60) {
    st.time.MinutesLeft -= 1;
    st.time.SecondsLeft -= 60;
    st.time.Deadline -= 60;
    st.time.LastKeyTime = NowSeconds(st);
  }
  CheckTimeLimit(st, true);
}

void ForceBackToBbs(Call& st) {
  Screens& out = st.screens;
  SetColours(out, Keep, Black);
  SetColours(out, ClearScreen, Keep);
  Text(out, LightRed, Black, "Sysop forcing you back to BBS.....");
  out.console.SetForeground(7);
  out.console.SetBackground(0);
  throw CallEnd{kExitForcedBySysop};
}

void DrawStatusLines(Call& st) {
  LocalConsole& console = st.io.console;
  console.SetTextArea(1, 25);
  console.ClearTextArea();
  console.SetTextArea(24, 25);
  console.SetForeground(0);
  console.SetBackground(7);
  console.ClearTextArea();
  st.time.MinutesLeft = WholeMinutes(st.time.SecondsLeft);
  auto put = [&console](int row, int col, const std::string& text) {
    console.MoveCursor(row, col, false);
    console.Print(text, false);
  };
  std::string title = kGameName + " " + kGameVersion;
  put(24, 3, "Baud: " + st.settings.BaudText);
  put(24, (79 - static_cast<int>(title.size())) / 2, title);
  put(24, 65, "     Time:");
  put(24, 75, SignedNumber(st.time.MinutesLeft) + " ");
  std::string name = st.settings.UserName.substr(0, 19);
  int stars = std::max(0, 19 - static_cast<int>(name.size()) - 1);
  put(25, 3, "User: [" + name + " " + std::string(stars, '*') + "]");
  put(25, 32, "[F1]=TimeUp");
  put(25, 45, "[F2]=TimeDn");
  put(25, 58, "[F7]=Chat");
  put(25, 69, "[F10]=BBS");
  console.SetTextArea(1, 23);
  console.MoveCursor(1, 1, true);
}
