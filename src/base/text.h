#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the door and the setup program: no OS, no screen.

// The text with the letters a-z turned into A-Z; other bytes unchanged.
std::string UpperCase(std::string_view text);
// The text without blanks (code 32) at both ends.
std::string StripBlanks(std::string_view text);
// Splits text into lines; a line ends at CR LF, CR or LF. A last line
// without an end counts; no empty line follows a final line end. At most
// `maxLines` lines are kept. A UTF-8 byte-order mark at the very start is
// no part of the first line.
std::vector<std::string> SplitTextLines(std::string_view bytes, std::size_t maxLines);
// The number with "," between groups of three digits from the right
// (leading blanks of the text dropped; a minus sign stays in front).
std::string GroupThousands(const std::string& digits);
// The day number with its English suffix ("1st", "22nd"); "" outside 1-31.
std::string OrdinalText(int day);
