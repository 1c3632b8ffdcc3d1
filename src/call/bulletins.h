#pragma once

struct Call;

// Rewrites the ANSI and plain-text bulletins.
void WriteBulletins(Call& st);
