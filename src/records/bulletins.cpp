// Placeholder until this module is built: every entry point fails loudly.
#include "records/bulletins.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void WriteBulletins(DoorState&) { throw std::logic_error("not built yet: WriteBulletins"); }
