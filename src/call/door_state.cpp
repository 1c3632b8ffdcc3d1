#include "call/door_state.h"

std::string DoorFile(const CallSettings& settings, const std::string& extension) {
  if (settings.DoorDirectory.empty() || settings.DoorDirectory == ".") return kFileBase + extension;
  return settings.DoorDirectory + "/" + kFileBase + extension;
}
