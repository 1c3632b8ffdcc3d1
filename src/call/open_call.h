#pragma once

#include <string>

struct DoorState;

// The maker text of the banner's title line and the help text, in its two
// pieces (the banner shows them in two colours).
inline const std::string kMakerBy = " by ";
inline const std::string kMakerName = "the Tarvolin project";

// Opens the call: command line, configuration, drop file, line, status
// lines, banner and the time and graphics questions.
void OpenCall(DoorState& st);
// The banner on both screens.
void ShowBanner(DoorState& st);
// Colour, monochrome or leaving, for a caller without colour ANSI.
void ChooseGraphicsMode(DoorState& st);
