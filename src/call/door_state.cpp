#include "call/door_state.h"

std::string DoorFile(const DoorState& st, const std::string& extension) {
  if (st.DoorDirectory.empty() || st.DoorDirectory == ".") return st.FileBase + extension;
  return st.DoorDirectory + "/" + st.FileBase + extension;
}
