#pragma once

struct DoorState;

// Rewrites the ANSI and plain-text bulletins.
void WriteBulletins(DoorState& st);
