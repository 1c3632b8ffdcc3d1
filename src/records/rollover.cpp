// Placeholder until this module is built: every entry point fails loudly.
#include "records/rollover.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void DayRollOver(DoorState&) { throw std::logic_error("not built yet: DayRollOver"); }
void BestRollOver(DoorState&) { throw std::logic_error("not built yet: BestRollOver"); }
