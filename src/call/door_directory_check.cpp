#include "call/door_directory_check.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/errors.h"
#include "call/door_state.h"
#include "call/exit.h"
#include "platform/mount_check.h"

namespace {
// The error file's number for this refusal (the number BASIC gave a
// path/file access error).
constexpr int kLocksStayLocal = 75;
constexpr const char* kMountTable = "/proc/self/mountinfo";

// The text of the mount table; empty where there is none to read.
std::string ReadMountTable() {
  std::ifstream in(kMountTable);
  if (!in.is_open()) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

std::vector<std::string> LocksStayLocalMessage(const std::string& directory, const LockReach& reach) {
  return {"File Locks In The Door Directory Do Not Reach Other Machines... Aborting...",
          "",
          "The door directory " + directory + " is on a mount whose locks stay here:",
          reach.reason + ".",
          "Nodes on other machines would not see this node's locks and would overwrite",
          "each other's records and log entries.",
          "",
          "Fix: mount it with working locks (NFS 4.1 or later, without nolock and",
          "local_lock), or keep the door directory on a local disk when every node runs",
          "on this machine."};
}

void RefuseLocksThatStayLocal(DoorState& st) {
  if (!st.MultiNode) return;
  char real[PATH_MAX];
  // The door works in its current directory, where its data files are.
  if (realpath(".", real) == nullptr) return;
  std::string table = ReadMountTable();
  if (table.empty()) return;
  LockReach reach = CheckLockReach(table, real);
  if (reach.reachesOtherMachines) return;
  try {
    AppendErrorLine(st, kLocksStayLocal);
  } catch (const DoorError&) {
    // The refusal on the console matters more than its line in the file.
  }
  ShowStartupMessage(st, LocksStayLocalMessage(real, reach));
}
