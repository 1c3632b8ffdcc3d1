#pragma once
#include <string>

struct Call;
struct CallSettings;

// Runs one whole call, opening it with `settings` (those the call reads):
// the spine of the program. Does not return: the call ends by throwing its
// CallEnd (or a failure).
[[noreturn]] void DoorMain(Call& st, CallSettings& settings);
// Runs DoorMain and ends the call (RunCall); the exit code.
int RunDoor(Call& st, CallSettings& settings);
// The main menu; returns only when the caller chose to play.
void MainMenu(Call& st);
// The caller's name is in a call on another node: tell, log and end the
// call without touching the caller's record.
[[noreturn]] void RefusePlayingElsewhere(Call& st);
// "Do you really want to quit"; returns on "N", ends the call on "Y".
void ConfirmQuit(Call& st);
// Line 13 of the configuration: the games a player may start per day.
void ReadGamesPerDay(Call& st, CallSettings& settings);
