#pragma once

struct DoorState;

// Decides the run mode from st.CommandLine: sets ConfigFile, LocalMode and
// SysopConsoleAsked (the second word CONSOLE: batch mode with the sysop's
// console drawn on the door's terminal), starts the setup program, or
// raises failure 255.
void ParseCommandLine(DoorState& st);
