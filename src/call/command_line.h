#pragma once

struct Call;
struct CallSettings;

// Decides the run mode from the command line: sets ConfigFile and
// LocalMode, starts the setup program, or raises failure 255.
void ParseCommandLine(Call& st, CallSettings& settings);
