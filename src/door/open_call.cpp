// Placeholder until this module is built: every entry point fails loudly.
#include "door/open_call.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void OpenCall(DoorState&) { throw std::logic_error("not built yet: OpenCall"); }
int DetectLocalDisplay(DoorState&) { throw std::logic_error("not built yet: DetectLocalDisplay"); }
double DetectMultitasker(DoorState&) { throw std::logic_error("not built yet: DetectMultitasker"); }
void ShowBanner(DoorState&) { throw std::logic_error("not built yet: ShowBanner"); }
void ChooseGraphicsMode(DoorState&) { throw std::logic_error("not built yet: ChooseGraphicsMode"); }
