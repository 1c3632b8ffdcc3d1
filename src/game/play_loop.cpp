// Placeholder until this module is built: every entry point fails loudly.
#include "game/play_loop.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void PlayLoop(DoorState&) { throw std::logic_error("not built yet: PlayLoop"); }
void MoveCursor(DoorState&, const std::string&) { throw std::logic_error("not built yet: MoveCursor"); }
void LiftPeg(DoorState&) { throw std::logic_error("not built yet: LiftPeg"); }
void PlacePeg(DoorState&) { throw std::logic_error("not built yet: PlacePeg"); }
bool CheckJump(const Board&) { throw std::logic_error("not built yet: CheckJump"); }
