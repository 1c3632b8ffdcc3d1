// Placeholder until this module is built: every entry point fails loudly.
#include "door/configuration.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void ReadConfiguration(DoorState&) { throw std::logic_error("not built yet: ReadConfiguration"); }
void SplitPortLine(DoorState&) { throw std::logic_error("not built yet: SplitPortLine"); }
