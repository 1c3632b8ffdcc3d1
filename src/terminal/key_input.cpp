// Placeholder until this module is built.
#include "terminal/key_input.h"
#include <stdexcept>
#include "door/door_state.h"
// Every function here throws std::logic_error whatever its arguments, so none returns; NowSeconds
// never yields its int.
void GetKey(DoorState&, int) { throw std::logic_error("not built yet"); }
void Pause(DoorState&, double, int) { throw std::logic_error("not built yet"); }
void ReadRemoteKey(DoorState&) { throw std::logic_error("not built yet"); }
int NowSeconds(DoorState&) { throw std::logic_error("not built yet"); }
void IdleBriefly(DoorState&, double) { throw std::logic_error("not built yet"); }
