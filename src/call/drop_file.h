#pragma once

struct Call;
struct CallSettings;

// Reads the BBS's drop file: caller, time, graphics, local or remote.
void ReadDropFile(Call& st, CallSettings& settings);
// Sets the caller's time limit from the minutes the BBS allows.
void SetTimeLeft(Call& st, int minutes);
// Opens the caller's line from the configuration's port.
void OpenSerialPort(Call& st);
