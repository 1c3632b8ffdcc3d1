#include "call/chat.h"

#include <string>
#include <utility>

#include "call/door_state.h"
#include "call/key_input.h"
#include "call/screen_output.h"
#include "call/supervision.h"
#include "platform/serial_line.h"
#include "screen/console.h"

namespace {

// One half of the chat screen with its own cursor. Text goes to columns
// 2-76; column 1 takes the blank of a carriage return.
struct ChatHalf {
  int top, bottom;
  int lineStart;  // an erase here steps back to the line above; nothing
                  // is erased at this column of the top row
  int fg;         // local text colour (on black)
  int row, col;
};

using enum Colour;

constexpr int kWrapColumn = 77;
const std::string kBar(79, ' ');
// How each screen takes back the character left of the cursor.
const std::string kLocalBackspace = "\x1d \x1d";
const std::string kRemoteBackspace = "\b \b";

std::string CursorTo(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

// A key that is shown in a half: printable characters, key names and CR.
bool Shows(const std::string& key) { return key == "\r" || (key >= " " && key <= "~"); }

void ClearHalf(Call& st, const ChatHalf& half) {
  for (int row = half.top; row <= half.bottom; ++row) Text(st.screens, row, 1, Keep, Black, kBar);
}

void Put(Call& st, ChatHalf& half, std::string text) {
  if (text == "\r") {
    ++half.row;
    half.col = 1;
    text = " ";
  }
  if (half.col >= kWrapColumn) {
    half.col = 2;
    ++half.row;
  }
  // A full half is blanked and filled again from its top row.
  if (half.row > half.bottom) {
    ClearHalf(st, half);
    half.row = half.top;
    half.col = 1;
  }
  SendToCaller(st.screens, CursorTo(half.row, half.col) + text);
  LocalConsole& console = st.io.console;
  console.SetForeground(half.fg);
  console.SetBackground(0);
  console.MoveCursor(half.row, half.col, true);
  console.Print(text, false);
  ++half.col;
}

// Erases the character left of the half's cursor; true when that ends the
// pass (the other side's key of this pass is then dropped).
bool Erase(Call& st, ChatHalf& half) {
  if (half.row == half.top && half.col == half.lineStart) return false;
  st.io.console.MoveCursor(half.row, half.col, true);
  st.io.console.Print(kLocalBackspace, false);
  SendToCaller(st.screens, CursorTo(half.row, half.col) + kRemoteBackspace);
  if (half.col == half.lineStart) {
    --half.row;
    half.col = kWrapColumn;
    return false;
  }
  --half.col;
  return true;
}

void DrawChatScreen(Call& st) {
  SetColours(st.screens, Keep, Black);
  SetColours(st.screens, ClearScreen, Keep);
  const std::string blanks24(24, ' ');
  const std::pair<int, std::string> bars[] = {
      {2, kBar},
      {12, blanks24 + "Split Screen Chat Now Activated" + blanks24},
      {22, kBar},
  };
  for (const auto& [row, text] : bars) Text(st.screens, row, 1, Black, Grey, text);
  LocalConsole& console = st.io.console;
  console.SetForeground(0);
  console.SetBackground(15);
  console.MoveCursor(22, 1, false);
  console.Print(std::string(26, ' ') + "Press ESC To End Chat Mode" + std::string(27, ' '), false);
  // The caller's terminal shows all chat text in this colour until a half
  // is blanked.
  Text(st.screens, 3, 2, LightCyan, Blue, "");
  console.MoveCursor(13, 2, true);
}

// Waits for a key from either side without using the processor; the
// sysop's key is returned, the caller's bytes stay waiting.
std::string WaitForKey(Call& st) {
  for (;;) {
    std::string key = st.io.console.ReadLocalKey();
    if (!key.empty()) return key;
    if (CallerConnected(st.screens) && st.io.serial.BytesWaiting()) return key;
    IdleBriefly(st, 0.1);
  }
}

}  // namespace

void SplitScreenChat(Call& st) {
  st.game.Active = false;
  DrawChatScreen(st);
  ChatHalf caller{3, 11, 1, 11, 3, 2};
  ChatHalf sysop{13, 21, 2, 14, 13, 2};
  for (;;) {
    CheckCarrier(st);
    CheckTimeLimit(st, false);
    const std::string sysopKey = WaitForKey(st);
    const std::string callerKey = CallerConnected(st.screens) ? ReadRemoteKey(st.io.serial, st.burst) : "";
    if (sysopKey == "\x1b") {
      st.time.LastKeyTime = NowSeconds(st);
      st.game.Active = true;
      return;
    }
    if (sysopKey == "\b" && Erase(st, sysop)) continue;
    if ((callerKey == "\a" || callerKey == "\b") && Erase(st, caller)) continue;
    if (Shows(callerKey)) Put(st, caller, callerKey);
    if (Shows(sysopKey)) Put(st, sysop, sysopKey);
  }
}
