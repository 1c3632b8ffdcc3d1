#pragma once

struct DoorState;

// Decides the run mode from st.CommandLine: sets ConfigFile and LocalMode,
// starts the setup program, or raises failure 255.
void ParseCommandLine(DoorState& st);
