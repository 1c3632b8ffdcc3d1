#include "call/door_state.h"

std::string DoorFile(const std::string& extension) { return kFileBase + extension; }
