#pragma once

#include <string>

struct Call;
struct CallSettings;

// The maker text of the banner's title line and the help text, in its two
// pieces (the banner shows them in two colours).
inline const std::string kMakerBy = " by ";
inline const std::string kMakerName = "the Tarvolin project";

// Opens the call: command line, configuration, drop file, line, status
// lines, banner and the time and graphics questions.
void OpenCall(Call& st, CallSettings& settings);
// The banner on both screens.
void ShowBanner(Call& st);
// Colour, monochrome or leaving, for a caller without colour ANSI; the
// choice is the caller's screen's.
void ChooseGraphicsMode(Call& st);
