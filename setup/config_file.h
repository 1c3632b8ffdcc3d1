#pragma once
#include <array>
#include <string>
#include <string_view>

#include "setup_fields.h"

using ConfigLines = std::array<std::string, kConfigLines>;

// Reads the lines of an existing configuration file as the door reads
// them (CR LF, CR or LF ends a line). False when the file does not exist;
// `count` is how many lines it had.
bool ReadConfigFile(const std::string& path, ConfigLines& lines, int& count);
// The lines of a configuration file's bytes, as ReadConfigFile reads them.
void ConfigLinesOf(std::string_view bytes, ConfigLines& lines, int& count);
// Writes the thirteen lines, each ended by CR LF, replacing the file in one
// step. The system's error text, or "" on success.
std::string WriteConfigFile(const std::string& path, const ConfigLines& lines);
