// The key loop of one game: cursor moves, lifting and placing pegs, screen
// rebuilds, the instruction pages and the end of the game.
#include "call/play_loop.h"

#include <string_view>

#include "base/text.h"
#include "call/door_state.h"
#include "game/board.h"
#include "call/board_screen.h"
#include "call/scoring.h"
#include "call/display_files.h"
#include "call/key_input.h"
#include "call/screen_output.h"

namespace {

// Shows a hole at (row, marker column) as a peg or as empty.
void ShowHole(DoorState& st, int row, int markerCol, bool peg) {
  st.PendingText = std::string(1, static_cast<char>(peg ? kPegChar : kEmptyChar));
  PrintAt(st, row, markerCol + 1, peg ? kPegFg : kEmptyFg, 0, 0);
}

void LiftOrPlace(DoorState& st) {
  Board& board = st.board;
  if (board.lifted) {
    PlacePeg(st);
  } else if (CellAt(board, board.cursorRow, board.cursorCol) == kPeg) {
    LiftPeg(st);
    return;  // a lift scores nothing and is not counted
  }
  ScoreCheck(st);
}

void Rebuild(DoorState& st) {
  st.board.redraw = true;
  DrawGameScreen(st);
}

void InstructionsThenRebuild(DoorState& st) {
  ShowInstructions(st);
  st.GameActive = true;
  Rebuild(st);
}

struct KeyAction {
  std::string_view key;
  void (*act)(DoorState&);
};

// Arrow keys, Home and End are deliberately absent: the cursor moves only
// with the digits the key-help panel shows.
constexpr KeyAction kKeyTable[] = {
    {"2", [](DoorState& st) { MoveCursor(st, "2"); }},
    {"4", [](DoorState& st) { MoveCursor(st, "4"); }},
    {"6", [](DoorState& st) { MoveCursor(st, "6"); }},
    {"8", [](DoorState& st) { MoveCursor(st, "8"); }},
    {" ", LiftOrPlace},
    {"R", Rebuild},
    {"H", InstructionsThenRebuild},
    {"END_CHAT", Rebuild},
    {"D", EndGame},
};

}  // namespace

std::string ReadGameKey(DoorState& st) {
  GetKey(st, 1);
  return UpperCase(st.KeyText);
}

void PlayLoop(DoorState& st) {
  for (;;) {
    const std::string key = ReadGameKey(st);
    for (const KeyAction& action : kKeyTable) {
      if (action.key == key) {
        action.act(st);
        break;
      }
    }
  }
}

void MoveCursor(DoorState& st, const std::string& key) {
  EraseCursor(st);
  CursorPosition next = CursorStep(st.board.cursorRow, st.board.cursorCol, key);
  st.board.cursorRow = next.row;
  st.board.cursorCol = next.col;
  DrawCursor(st);
}

void LiftPeg(DoorState& st) {
  ShowHole(st, st.board.cursorRow, st.board.cursorCol, false);
  TakePeg(st.board);
}

void PlacePeg(DoorState& st) {
  Board& board = st.board;
  switch (SetPegDown(board)) {
    case Placement::Jump:
      ShowHole(st, board.cursorRow, board.cursorCol, true);
      ShowHole(st, (board.originRow + board.cursorRow) / 2, (board.originCol + board.cursorCol) / 2, false);
      break;
    case Placement::PutBack:
    case Placement::Refused:
      ShowHole(st, board.originRow, board.originCol, true);
      break;
  }
}
