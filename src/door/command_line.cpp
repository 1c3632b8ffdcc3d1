// Placeholder until this module is built: every entry point fails loudly.
#include "door/command_line.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void ParseCommandLine(DoorState&) { throw std::logic_error("not built yet: ParseCommandLine"); }
