// Placeholder until this module is built: every entry point fails loudly.
#include "game/scoring.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void StartGame(DoorState&) { throw std::logic_error("not built yet: StartGame"); }
void ScoreCheck(DoorState&) { throw std::logic_error("not built yet: ScoreCheck"); }
void EndGame(DoorState&) { throw std::logic_error("not built yet: EndGame"); }
void GameOver(DoorState&) { throw std::logic_error("not built yet: GameOver"); }
