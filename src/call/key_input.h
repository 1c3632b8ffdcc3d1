#pragma once
#include <string>

struct Call;
struct RemoteBurst;
class SerialLine;

// Key names returned for the cursor keys and the end of a chat.
inline const std::string kArrowUp = "ARROW_UP";
inline const std::string kArrowDown = "ARROW_DN";
inline const std::string kArrowLeft = "ARROW_LF";
inline const std::string kArrowRight = "ARROW_RT";
inline const std::string kHome = "HOME";
inline const std::string kEnd = "END";
inline const std::string kEndChat = "END_CHAT";

// The keys a key wait takes; a carriage return is always taken.
enum class KeyClass { Any, LettersDigitsBlank, LettersBlank, Digits };

// Waits for one key of `keys` from either side, supervising the call
// meanwhile, and returns it.
std::string GetKey(Call& st, KeyClass keys);
// Waits `seconds`; a key from either side ends the wait early and is
// returned ("" when the time ran out).
std::string Pause(Call& st, double seconds);
// Waits `seconds` without looking at keys.
void Wait(Call& st, double seconds);
// The key the caller's waiting bytes make, or "" when none is complete. One
// pass takes at most 4 KB: a longer burst (a flood) goes on in `burst` over
// the next passes, with the call's checks in between, and is judged by its
// last bytes once it ends.
std::string ReadRemoteKey(SerialLine& line, RemoteBurst& burst);
// Current clock time rounded to whole seconds.
int NowSeconds(const Call& st);
// Waits a short while for input without using the processor (what was
// drawn goes out to the caller and shows on the local console first).
void IdleBriefly(Call& st, double maxSeconds);
