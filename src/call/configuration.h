#pragma once
#include <string>

struct DoorState;

// Reads lines 1-12 of the configuration file into st.Config; sets MultiNode.
void ReadConfiguration(DoorState& st);
// Batch mode: line 1 without its "/irq" part (which a Linux serial device
// does not need), checked to have one where a COM port number is given.
void SplitPortLine(DoorState& st);
// True when configuration line 1 is the word DOOR32 (any letter case): the
// caller is on the descriptor DOOR32.SYS names, whatever its comm type.
bool CallerOnDoor32Handle(const std::string& line1);
// True when configuration line 12 asks for a UTF-8 caller ("UTF8", any
// letter case, blanks around ignored); anything else keeps code page 437.
bool CallerWantsUtf8(const std::string& line12);
