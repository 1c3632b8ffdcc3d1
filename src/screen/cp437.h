#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The PC's code page 437: what each of the 256 bytes looks like on screen,
// as Unicode code points. Bytes 1-31 and 127 give the glyphs the PC shows
// for them (smileys, arrows, the house); byte 0 shows as a blank. The door
// itself treats 0-31 as control codes; only a screen renderer wants those
// glyphs.
const std::array<char32_t, 256>& Cp437Table();

// The code point shown for `byte`.
inline char32_t Cp437ToUnicode(std::uint8_t byte) { return Cp437Table()[byte]; }

// The UTF-8 bytes of one code point (U+FFFD for one that is not valid).
std::string EncodeUtf8(char32_t cp);

// A code-page-437 text in UTF-8. Control bytes (0-31 and 127) pass through
// unchanged, so escape sequences and line ends keep working, unless
// `controlsAsGlyphs`, which turns them into their screen glyphs as well.
std::string Cp437ToUtf8(std::string_view text, bool controlsAsGlyphs = false);

// The code-page-437 byte for a code point: ASCII as it is, the characters
// of bytes 128-255 as those bytes; -1 when the code page has no such
// character (the control glyphs of 1-31 and 127 included).
int UnicodeToCp437(char32_t cp);
