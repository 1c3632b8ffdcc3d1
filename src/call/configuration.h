#pragma once
#include <string>

struct Call;
struct CallSettings;
struct DoorConfig;

// Reads lines 1-12 of the configuration file into the settings' Config;
// sets MultiNode.
void ReadConfiguration(Call& st, CallSettings& settings);
// Batch mode: splits line 1 into ComPort and ComIrq.
void SplitPortLine(DoorConfig& config);
// True when configuration line 12 asks for a UTF-8 caller ("UTF8", any
// letter case, blanks around ignored); anything else keeps code page 437.
bool CallerWantsUtf8(const std::string& line12);
