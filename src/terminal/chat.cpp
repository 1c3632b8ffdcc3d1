// Placeholder until this module is built: every entry point fails loudly.
#include "terminal/chat.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void SplitScreenChat(DoorState&) { throw std::logic_error("not built yet: SplitScreenChat"); }
