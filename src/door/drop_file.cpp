// Placeholder until this module is built: every entry point fails loudly.
#include "door/drop_file.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void ReadDropFile(DoorState&) { throw std::logic_error("not built yet: ReadDropFile"); }
void SetTimeLeft(DoorState&, int) { throw std::logic_error("not built yet: SetTimeLeft"); }
void OpenSerialPort(DoorState&) { throw std::logic_error("not built yet: OpenSerialPort"); }
