#include "call/key_input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/text.h"
#include "call/call_end.h"
#include "call/chat.h"
#include "call/door_state.h"
#include "call/screen_output.h"
#include "call/supervision.h"
#include "platform/clock.h"
#include "platform/idler.h"
#include "platform/serial_line.h"
#include "screen/console.h"

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kInactivityLimit = 300;
// Longest single wait between two rounds of the call's checks. Keys from
// either side, a hang-up and a signal from the BBS end the wait at once;
// what only the clock brings (the time limit, the minutes on the status
// lines, a serial line's lost carrier) is noticed within this. Waking more
// often would only cost a waiting door processor time.
constexpr double kIdleStep = 1.0;
// Most bytes one pass of the key reader takes from the caller's line: a
// longer burst (a flood) is read on in the next passes, with the call's
// checks in between, and judged by its last bytes once it ends.
constexpr std::size_t kMostBytesPerPass = 4096;
constexpr std::size_t kBurstTail = 3;

// Keys each character class accepts (compared in upper case).
constexpr const char* kClassKeys[] = {
    nullptr,  // 0: any key
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ ",
    "0123456789",
};

// The key names of the cursor keys, by the local scan code and by the last
// byte of the caller's three-byte sequence.
struct KeyName {
  char scanCode;
  char remoteFinal;
  const std::string& name;
};
const KeyName kKeyNames[] = {
    {'H', 'A', kArrowUp},   {'P', 'B', kArrowDown}, {'M', 'C', kArrowRight},
    {'K', 'D', kArrowLeft}, {'G', 'H', kHome},      {'O', 'K', kEnd},
};

// The sysop's function keys, by the second byte of the extended key.
struct SysopKey {
  char code;
  bool onlyInGame;
  bool chat;  // the key holds a chat, over when the action returns
  void (*action)(Call&);
};
constexpr SysopKey kSysopKeys[] = {
    {';', true, false, SysopTimeUp},
    {'<', true, false, SysopTimeDown},
    {'A', true, true, SplitScreenChat},
    {'D', false, false, ForceBackToBbs},
};

// Acts on the sysop's function key `code`; true when a chat has just ended.
bool ApplySysopKey(Call& st, char code) {
  for (const SysopKey& key : kSysopKeys) {
    if (key.code != code || (key.onlyInGame && !st.game.Active)) continue;
    key.action(st);
    return key.chat;
  }
  return false;
}

bool Accepted(const std::string& key, KeyClass keys) {
  const char* accepted = kClassKeys[static_cast<int>(keys)];
  if (accepted == nullptr) return true;
  std::string upper = UpperCase(key);
  return !upper.empty() && std::string(accepted).find(upper) != std::string::npos;
}

int SecondsSince(const Call& st, int since) {
  int now = NowSeconds(st);
  if (now < since) now += kSecondsPerDay;
  return now - since;
}

[[noreturn]] void InactivityTimeOut(Call& st) {
  Screens& out = st.screens;
  Text(out, 1, 1, Colour::ClearScreen, Colour::Black, "");
  Text(out, 1, 1, Colour::White, Colour::Keep, "No input in ");
  Text(out, Colour::Red, Colour::Keep, "5");
  Text(out, Colour::White, Colour::Keep, " minutes! ");
  throw CallEnd{kExitInactivity};
}

// One round of the call's supervision while waiting for a key. A caller
// who has gone is noticed first, whatever else is due.
void Supervise(Call& st) {
  CheckCarrier(st);
  if (SecondsSince(st, st.time.LastKeyTime) >= kInactivityLimit) InactivityTimeOut(st);
  CheckTimeLimit(st, false);
  if (st.time.WarningPending) {
    Colour fg = st.screens.fg, bg = st.screens.bg;
    TimeWarning(st);
    SetColours(st.screens, fg, bg);
  }
}

// A key of the sysop's keyboard as a key wait takes it.
struct LocalKey {
  std::string text;        // "" when none, or when the key held a chat
  bool cursorKey = false;  // text is the name of a cursor key
  bool chatEnded = false;
};

LocalKey ReadSysopSide(Call& st) {
  LocalKey key{st.io.console.ReadLocalKey()};
  if (key.text.size() != 2) return key;
  key.text = UpperCase(key.text.substr(1));
  if (ApplySysopKey(st, key.text[0])) return {"", false, true};
  for (const KeyName& k : kKeyNames)
    if (key.text[0] == k.scanCode) return {k.name, true, false};
  return key;
}

// Applies the function keys pressed before the wait; true when one of
// them held a chat.
bool DrainSysopKeyboard(Call& st) {
  bool chatEnded = false;
  for (std::string key = st.io.console.ReadLocalKey(); !key.empty(); key = st.io.console.ReadLocalKey()) {
    if (key.size() == 2 && ApplySysopKey(st, UpperCase(key.substr(1))[0])) chatEnded = true;
  }
  return chatEnded;
}

// The caller's key, if any, else `local`.
std::string EitherKey(Call& st, std::string local) {
  if (!CallerConnected(st.screens)) return local;
  std::string remote = ReadRemoteKey(st.io.serial, st.burst);
  return remote.empty() ? local : remote;
}

// Throws away what the caller typed ahead, a burst being read included.
void DiscardTypeAhead(Call& st) {
  st.io.serial.DiscardInput();
  st.burst = {};
}

// Waits `seconds`; with `keysEnd` a key from either side ends the wait
// early and is returned.
std::string WaitFor(Call& st, double seconds, bool keysEnd) {
  const Clock& clock = st.io.clock;
  const double start = clock.SecondsSinceMidnight();
  for (;;) {
    double elapsed = clock.SecondsSinceMidnight() - start;
    if (elapsed < 0) elapsed += kSecondsPerDay;  // the clock passed midnight
    // A microsecond short counts as done: the clock's resolution ends there.
    if (elapsed >= seconds - 1e-6) return "";
    // A closed console ends the call now, not after a long pause.
    if (st.io.console.KeysGone()) CheckCarrier(st);
    if (keysEnd) {
      std::string key = EitherKey(st, st.io.console.ReadLocalKey());
      if (!key.empty()) return key;
    }
    IdleBriefly(st, std::min(kIdleStep, seconds - elapsed));
  }
}

}  // namespace

int NowSeconds(const Call& st) { return static_cast<int>(std::lround(st.io.clock.SecondsSinceMidnight())); }

void IdleBriefly(Call& st, double maxSeconds) {
  Flush(st.screens);
  st.io.console.Present();
  st.io.idler.Idle(maxSeconds);
}

std::string GetKey(Call& st, KeyClass keys) {
  st.time.LastKeyTime = NowSeconds(st);
  if (CallerConnected(st.screens)) DiscardTypeAhead(st);
  bool chatEnded = DrainSysopKeyboard(st);
  for (;;) {
    Supervise(st);
    if (chatEnded) return kEndChat;
    LocalKey local = ReadSysopSide(st);
    if (local.cursorKey) return local.text;
    // A chat that just ended is reported at once, not after a wait.
    chatEnded = local.chatEnded;
    if (chatEnded) continue;
    std::string key = EitherKey(st, local.text);
    if (key.empty()) {
      IdleBriefly(st, kIdleStep);
      continue;
    }
    st.time.LastKeyTime = NowSeconds(st);
    if (key == "\r" || Accepted(key, keys)) return key;
  }
}

std::string ReadRemoteKey(SerialLine& line, RemoteBurst& burst) {
  for (std::size_t n = 0; n < kMostBytesPerPass && line.BytesWaiting(); ++n, ++burst.bytes) {
    burst.tail.push_back(static_cast<char>(line.ReadByte()));
    if (burst.tail.size() > kBurstTail) burst.tail.erase(0, 1);
  }
  if (burst.bytes == 0 || line.BytesWaiting()) return "";  // nothing, or the burst goes on
  const std::string tail = std::move(burst.tail);
  const std::size_t n = burst.bytes;
  burst = {};
  // Telnet clients send Enter as CR LF or CR NUL: that is one carriage return.
  const std::size_t t = tail.size();
  if (n >= 2 && tail[t - 2] == '\r' && (tail[t - 1] == '\n' || tail[t - 1] == '\0')) return "\r";
  if (n == 3)
    for (const KeyName& k : kKeyNames)
      if (tail[2] == k.remoteFinal) return k.name;
  return tail.substr(t - 1);
}

std::string Pause(Call& st, double seconds) {
  if (CallerConnected(st.screens)) DiscardTypeAhead(st);
  return WaitFor(st, seconds, true);
}

void Wait(Call& st, double seconds) { WaitFor(st, seconds, false); }
