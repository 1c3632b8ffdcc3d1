// Placeholder until this module is built: every entry point fails loudly.
#include "game/board_screen.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void SetUpBoard(Board&) { throw std::logic_error("not built yet: SetUpBoard"); }
void DrawGameScreen(DoorState&) { throw std::logic_error("not built yet: DrawGameScreen"); }
void RedrawPegs(DoorState&) { throw std::logic_error("not built yet: RedrawPegs"); }
void DrawScores(DoorState&) { throw std::logic_error("not built yet: DrawScores"); }
void DrawCursor(DoorState&) { throw std::logic_error("not built yet: DrawCursor"); }
void EraseCursor(DoorState&) { throw std::logic_error("not built yet: EraseCursor"); }
void DrawKeyHelp(DoorState&) { throw std::logic_error("not built yet: DrawKeyHelp"); }
void ClearMessageArea(DoorState&) { throw std::logic_error("not built yet: ClearMessageArea"); }
