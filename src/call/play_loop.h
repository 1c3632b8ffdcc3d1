#pragma once
#include <string>

struct Call;
struct Board;

// The key loop of one game; returns when the caller ends the game ("D").
void PlayLoop(Call& st);
// Moves the cursor one hole for "2", "4", "6" or "8", wrapping in the cross.
void MoveCursor(Call& st, const std::string& key);
// Lifts the peg under the cursor.
void LiftPeg(Call& st);
// Places the lifted peg at the cursor: a jump, a put-back or a refusal.
void PlacePeg(Call& st);
// Waits for a letter, digit, blank or key name; returns it in upper case.
std::string ReadGameKey(Call& st);
