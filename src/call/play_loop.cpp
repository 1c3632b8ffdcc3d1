// The key loop of one game: cursor moves, lifting and placing pegs, screen
// rebuilds, the instruction pages and the end of the game.
#include "call/play_loop.h"

#include <string_view>

#include "base/text.h"
#include "call/board_screen.h"
#include "call/display_files.h"
#include "call/door_state.h"
#include "call/key_input.h"
#include "call/scoring.h"
#include "call/screen_output.h"
#include "game/board.h"

namespace {

void LiftOrPlace(Call& st) {
  Board& board = st.game.board;
  if (board.lifted) {
    PlacePeg(st);
  } else if (CellAt(board, board.cursorRow, board.cursorCol) == kPeg) {
    LiftPeg(st);
    return;  // a lift scores nothing and is not counted
  }
  ScoreCheck(st);
}

void Rebuild(Call& st) {
  st.game.board.redraw = true;
  DrawGameScreen(st);
}

void InstructionsThenRebuild(Call& st) {
  ShowInstructions(st);
  st.game.Active = true;
  Rebuild(st);
}

struct KeyAction {
  std::string_view key;
  void (*act)(Call&);
};

// Arrow keys, Home and End are deliberately absent: the cursor moves only
// with the digits the key-help panel shows.
constexpr KeyAction kKeyTable[] = {
    {"2", [](Call& st) { MoveCursor(st, "2"); }},
    {"4", [](Call& st) { MoveCursor(st, "4"); }},
    {"6", [](Call& st) { MoveCursor(st, "6"); }},
    {"8", [](Call& st) { MoveCursor(st, "8"); }},
    {" ", LiftOrPlace},
    {"R", Rebuild},
    {"H", InstructionsThenRebuild},
    {"END_CHAT", Rebuild},
};
// The key that ends the game.
constexpr std::string_view kGameDone = "D";

}  // namespace

std::string ReadGameKey(Call& st) { return UpperCase(GetKey(st, KeyClass::LettersDigitsBlank)); }

void PlayLoop(Call& st) {
  for (;;) {
    const std::string key = ReadGameKey(st);
    if (key == kGameDone) return;
    for (const KeyAction& action : kKeyTable) {
      if (action.key == key) {
        action.act(st);
        break;
      }
    }
  }
}

void MoveCursor(Call& st, const std::string& key) {
  EraseCursor(st.screens, st.game.board);
  CursorPosition next = CursorStep(st.game.board.cursorRow, st.game.board.cursorCol, key);
  st.game.board.cursorRow = next.row;
  st.game.board.cursorCol = next.col;
  DrawCursor(st.screens, st.game.board);
}

void LiftPeg(Call& st) {
  DrawHole(st.screens, st.game.board.cursorRow, st.game.board.cursorCol, false);
  TakePeg(st.game.board);
}

void PlacePeg(Call& st) {
  Board& board = st.game.board;
  switch (SetPegDown(board)) {
    case Placement::Jump:
      DrawHole(st.screens, board.cursorRow, board.cursorCol, true);
      DrawHole(st.screens, (board.originRow + board.cursorRow) / 2, (board.originCol + board.cursorCol) / 2, false);
      break;
    case Placement::PutBack:
    case Placement::Refused:
      DrawHole(st.screens, board.originRow, board.originCol, true);
      break;
  }
}
