#pragma once
#include <string>

struct DoorState;

// Runs one whole call: the spine of the program. Does not return normally;
// ends by throwing ProgramEnd (or a failure).
[[noreturn]] void DoorMain(DoorState& st);
// Runs DoorMain with the failure handling at the top; the exit code.
int RunDoor(DoorState& st);
// The main menu; returns only when the caller chose to play.
void MainMenu(DoorState& st);
// The caller's name is in a call on another node: tell, log and end the
// call without touching the caller's record.
[[noreturn]] void RefusePlayingElsewhere(DoorState& st);
// "Do you really want to quit"; returns on "N", ends the call on "Y".
void ConfirmQuit(DoorState& st);
// Line 13 of the configuration: the games a player may start per day.
void ReadGamesPerDay(DoorState& st);
