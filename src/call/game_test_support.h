#pragma once
// Helpers shared by the game's tests: a call ready for play, key scripts
// and screens compared cell by cell.
#include <string>
#include <string_view>

#include "call/fake_call.h"
#include "game/board_test_support.h"

namespace game_test {

// A connected caller in the middle of the call, with the game screen in
// use: 45 minutes allowed, five minutes and ten seconds gone.
void PrepareForPlay(FakeCall& call, const std::string& userName = "SAMPLE CALLER");
// Queues each character of `keys` as one key from the caller.
void CallerKeys(FakeCall& call, std::string_view keys);
// The digit keys that take the cursor from one hole to another without
// wrapping round.
std::string CursorKeys(Pos from, Pos to);
// The keys that lift the peg at `from` and place it at `to`, the cursor
// starting at `cursor` (and ending at `to`).
std::string MoveKeys(Pos& cursor, Pos from, Pos to);

// Rows 1-23 of `grid` as the caller's terminal would show them after
// `stream`, rendered on a fresh console.
ScreenGrid RenderStream(std::string_view stream);
// The caller's stream up to the last clear of the screen (the clear that
// the sysop's F10 sends), so that the screen before it can be inspected.
std::string StreamBeforeLastClear(const std::string& stream);
// Row `row` of a grid as UTF-8 (code page 437 box characters mapped).
std::string RowAsText(const ScreenGrid& grid, int row);
// Row `row` of a grid as one hex digit of foreground per cell, or "?"
// where the background is not black.
std::string RowColours(const ScreenGrid& grid, int row);

}  // namespace game_test
