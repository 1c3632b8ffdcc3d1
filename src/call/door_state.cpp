#include "call/door_state.h"

std::string DoorFile(const DoorState& st, const std::string& extension) { return st.FileBase + extension; }
