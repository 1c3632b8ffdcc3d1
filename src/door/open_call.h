#pragma once

struct DoorState;

// Opens the call: command line, configuration, drop file, line, status
// lines, banner and the time and graphics questions.
void OpenCall(DoorState& st);
// 1 for a colour local display, 2 for monochrome.
int DetectLocalDisplay(DoorState& st);
// The multitasker's version, 0 when none runs.
double DetectMultitasker(DoorState& st);
// The banner on both screens.
void ShowBanner(DoorState& st);
// Colour, monochrome or leaving, for a caller without colour ANSI.
void ChooseGraphicsMode(DoorState& st);
