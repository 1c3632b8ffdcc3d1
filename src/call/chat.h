#pragma once

struct DoorState;

// The sysop's split-screen chat; returns when the sysop presses ESC.
void SplitScreenChat(DoorState& st);
