#pragma once
#include <string>

struct DoorState;

// Key names returned in KeyText.
inline const std::string kArrowUp = "ARROW_UP";
inline const std::string kArrowDown = "ARROW_DN";
inline const std::string kArrowLeft = "ARROW_LF";
inline const std::string kArrowRight = "ARROW_RT";
inline const std::string kHome = "HOME";
inline const std::string kEnd = "END";
inline const std::string kEndChat = "END_CHAT";

// Waits for one key of class charClass (0 any, 1 letters/digits/blank,
// 2 letters/blank, 3 digits; carriage return always) from either side,
// supervising the call meanwhile; leaves it in KeyText.
void GetKey(DoorState& st, int charClass);
// Waits `seconds`; with keyEnds 1 a key from either side ends the wait
// early and stays in KeyText.
void Pause(DoorState& st, double seconds, int keyEnds);
// Replaces KeyText with the key the caller's waiting bytes make, if any.
void ReadRemoteKey(DoorState& st);
// Current clock time rounded to whole seconds.
int NowSeconds(DoorState& st);
// Waits a short while for input without using the processor (shows the
// local console first).
void IdleBriefly(DoorState& st, double maxSeconds);
