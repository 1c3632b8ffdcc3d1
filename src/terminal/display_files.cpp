// Placeholder until this module is built: every entry point fails loudly.
#include "terminal/display_files.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void ShowDisplayFile(DoorState&) { throw std::logic_error("not built yet: ShowDisplayFile"); }
void ShowInstructions(DoorState&) { throw std::logic_error("not built yet: ShowInstructions"); }
