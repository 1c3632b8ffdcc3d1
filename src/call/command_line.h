#pragma once

struct Call;
struct CallSettings;

// Decides the run mode from the command line: sets ConfigFile, LocalMode
// and SysopConsoleAsked (the second word CONSOLE: batch mode with the
// sysop's console drawn on the door's terminal), starts the setup program,
// or raises failure 255.
void ParseCommandLine(Call& st, CallSettings& settings);
