// Placeholder until this module is built: every entry point fails loudly.
#include "door/exit.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void ExitDoor(DoorState&) { throw std::logic_error("not built yet: ExitDoor"); }
void WriteLogEntry(DoorState&, int) { throw std::logic_error("not built yet: WriteLogEntry"); }
void EndProgram(DoorState&) { throw std::logic_error("not built yet: EndProgram"); }
void ErrorTrap(DoorState&, const DoorError&) { throw std::logic_error("not built yet: ErrorTrap"); }
void FatalError(DoorState&, int) { throw std::logic_error("not built yet: FatalError"); }
void WithLockRetry(DoorState&, const std::function<void()>&) { throw std::logic_error("not built yet: WithLockRetry"); }
