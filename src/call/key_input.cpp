#include "call/key_input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/text.h"
#include "call/door_state.h"
#include "call/exit.h"
#include "call/chat.h"
#include "platform/clock.h"
#include "screen/console.h"
#include "platform/idler.h"
#include "call/screen_output.h"
#include "platform/serial_line.h"
#include "call/supervision.h"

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
    {'H', 'A', kArrowUp}, {'P', 'B', kArrowDown}, {'M', 'C', kArrowRight},
    {'K', 'D', kArrowLeft}, {'G', 'H', kHome},    {'O', 'K', kEnd},
};

void StartChat(DoorState& st) {
  st.ChatEnded = true;
  SplitScreenChat(st);
}

void SendBackToBbs(DoorState& st) {
  st.ExitReason = kExitForcedBySysop;
  ForceBackToBbs(st);
}

// The sysop's function keys, by the second byte of the extended key.
struct SysopKey {
  char code;
  bool onlyInGame;
  void (*action)(DoorState&);
};
constexpr SysopKey kSysopKeys[] = {
    {';', true, SysopTimeUp},
    {'<', true, SysopTimeDown},
    {'A', true, StartChat},
    {'D', false, SendBackToBbs},
};

void ApplySysopKey(DoorState& st, char code) {
  for (const SysopKey& key : kSysopKeys)
    if (key.code == code && (!key.onlyInGame || st.GameActive)) key.action(st);
}

bool Accepted(const std::string& key, int charClass) {
  if (charClass <= 0 || charClass > 3) return true;
  std::string upper = UpperCase(key);
  return !upper.empty() && std::string(kClassKeys[charClass]).find(upper) != std::string::npos;
}

int SecondsSince(DoorState& st, int since) {
  int now = NowSeconds(st);
  if (now < since) now += kSecondsPerDay;
  return now - since;
}

[[noreturn]] void InactivityTimeOut(DoorState& st) {
  PrintAt(st, 1, 1, 16, 0, -1);
  st.PendingText = "No input in ";
  PrintAt(st, 1, 1, 15, -1, 0);
  st.PendingText = "5";
  SetColor(st, 4, -1);
  st.PendingText = " minutes! ";
  SetColor(st, 15, -1);
  st.ExitReason = kExitInactivity;
  ExitDoor(st);
}

// One round of the call's supervision while waiting for a key.
void Supervise(DoorState& st) {
  if (SecondsSince(st, st.LastKeyTime) >= kInactivityLimit) InactivityTimeOut(st);
  CheckCarrier(st);
  CheckTimeLimit(st, 0);
  if (st.WarningPending) {
    int fg = st.CurrentFg, bg = st.CurrentBg;
    TimeWarning(st);
    st.CurrentFg = fg;
    st.CurrentBg = bg;
    SetColor(st, st.CurrentFg, st.CurrentBg);
  }
}

// Reads the sysop's key into KeyText; true when it is a cursor key, whose
// name is then in KeyText.
bool ReadSysopSide(DoorState& st) {
  st.KeyText = st.io.console.ReadLocalKey();
  if (st.KeyText.size() != 2) return false;
  st.KeyText = UpperCase(st.KeyText.substr(1));
  ApplySysopKey(st, st.KeyText[0]);
  for (const KeyName& k : kKeyNames) {
    if (st.KeyText.size() == 1 && st.KeyText[0] == k.scanCode) {
      st.KeyText = k.name;
      return true;
    }
  }
  return false;
}

void DrainSysopKeyboard(DoorState& st) {
  for (std::string key = st.io.console.ReadLocalKey(); !key.empty();
       key = st.io.console.ReadLocalKey()) {
    if (key.size() == 2) ApplySysopKey(st, UpperCase(key.substr(1))[0]);
  }
}

// Throws away what the caller typed ahead, a burst being read included.
void DiscardTypeAhead(DoorState& st) {
  st.io.serial.DiscardInput();
  st.Burst = {};
}

}  // namespace

int NowSeconds(DoorState& st) {
  return static_cast<int>(std::lround(st.io.clock.SecondsSinceMidnight()));
}

void IdleBriefly(DoorState& st, double maxSeconds) {
  st.io.console.Present();
  st.io.idler.Idle(maxSeconds);
}

void GetKey(DoorState& st, int charClass) {
  st.LastKeyTime = NowSeconds(st);
  if (st.PortOpen) DiscardTypeAhead(st);
  DrainSysopKeyboard(st);
  for (;;) {
    Supervise(st);
    if (st.ChatEnded) {
      st.KeyText = kEndChat;
      st.ChatEnded = false;
      return;
    }
    if (ReadSysopSide(st)) return;
    if (!st.LocalMode) ReadRemoteKey(st);
    if (st.KeyText.empty()) {
      // A chat that just ended is reported at once, not after a wait.
      if (!st.ChatEnded) IdleBriefly(st, kIdleStep);
      continue;
    }
    st.LastKeyTime = NowSeconds(st);
    if (st.KeyText == "\r" || Accepted(st.KeyText, charClass)) return;
  }
}

void ReadRemoteKey(DoorState& st) {
  SerialLine& line = st.io.serial;
  RemoteBurst& burst = st.Burst;
  for (std::size_t n = 0; n < kMostBytesPerPass && line.BytesWaiting(); ++n, ++burst.bytes) {
    burst.tail.push_back(static_cast<char>(line.ReadByte()));
    if (burst.tail.size() > kBurstTail) burst.tail.erase(0, 1);
  }
  if (burst.bytes == 0 || line.BytesWaiting()) return;  // nothing, or the burst goes on
  const std::string tail = std::move(burst.tail);
  const std::size_t n = burst.bytes;
  burst = {};
  st.KeyText = tail.substr(tail.size() - 1);
  // Telnet clients send Enter as CR LF or CR NUL: that is one carriage return.
  std::size_t t = tail.size();
  if (n >= 2 && tail[t - 2] == '\r' && (tail[t - 1] == '\n' || tail[t - 1] == '\0')) {
    st.KeyText = "\r";
    return;
  }
  if (n != 3) return;
  for (const KeyName& k : kKeyNames)
    if (tail[2] == k.remoteFinal) st.KeyText = k.name;
}

void Pause(DoorState& st, double seconds, int keyEnds) {
  if (keyEnds == 1 && st.PortOpen) DiscardTypeAhead(st);
  Clock& clock = st.io.clock;
  const double start = clock.SecondsSinceMidnight();
  for (;;) {
    double elapsed = clock.SecondsSinceMidnight() - start;
    if (elapsed < 0) elapsed += kSecondsPerDay;  // the clock passed midnight
    // A microsecond short counts as done: the clock's resolution ends there.
    if (elapsed >= seconds - 1e-6) return;
    if (keyEnds == 1) {
      st.KeyText = st.io.console.ReadLocalKey();
      if (!st.LocalMode) ReadRemoteKey(st);
      if (!st.KeyText.empty()) return;
    }
    IdleBriefly(st, std::min(kIdleStep, seconds - elapsed));
  }
}
