// Placeholder until this module is built: every entry point fails loudly.
#include "terminal/supervision.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

// Each supervision check throws std::logic_error carrying its own name, so the message shows which
// entry point was reached.
void CheckCarrier(DoorState&) { throw std::logic_error("not built yet: CheckCarrier"); }
void CheckTimeLimit(DoorState&, int) { throw std::logic_error("not built yet: CheckTimeLimit"); }
void TimeWarning(DoorState&) { throw std::logic_error("not built yet: TimeWarning"); }
// The sysop time adjustments throw as well; no function here changes the DoorState.
void SysopTimeUp(DoorState&) { throw std::logic_error("not built yet: SysopTimeUp"); }
void SysopTimeDown(DoorState&) { throw std::logic_error("not built yet: SysopTimeDown"); }
void ForceBackToBbs(DoorState&) { throw std::logic_error("not built yet: ForceBackToBbs"); }
// DrawStatusLines throws too, so no status lines are drawn through it.
void DrawStatusLines(DoorState&) { throw std::logic_error("not built yet: DrawStatusLines"); }
