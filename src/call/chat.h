#pragma once

struct Call;

// The sysop's split-screen chat; returns when the sysop presses ESC.
void SplitScreenChat(Call& st);
