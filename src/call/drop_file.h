#pragma once

struct DoorState;

// Reads the BBS's drop file: caller, time, graphics, local or remote.
void ReadDropFile(DoorState& st);
// Sets the caller's time limit from the minutes the BBS allows.
void SetTimeLeft(DoorState& st, int minutes);
// Opens the caller's line from the configuration's port.
void OpenSerialPort(DoorState& st);
