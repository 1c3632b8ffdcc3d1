// Placeholder until this module is built: every entry point fails loudly.
#include "door/door_main.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void DoorMain(DoorState&) { throw std::logic_error("not built yet: DoorMain"); }
int RunDoor(DoorState&) { throw std::logic_error("not built yet: RunDoor"); }
void MainMenu(DoorState&) { throw std::logic_error("not built yet: MainMenu"); }
void ConfirmQuit(DoorState&) { throw std::logic_error("not built yet: ConfirmQuit"); }
void ReadGamesPerDay(DoorState&) { throw std::logic_error("not built yet: ReadGamesPerDay"); }
