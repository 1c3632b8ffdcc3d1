#pragma once
#include <string>
#include <string_view>

// What the mount table says about file locks on one directory.
struct LockReach {
  bool reachesOtherMachines = true;  // false: locks stay on this machine
  std::string mountPoint;            // the mount holding the directory; empty when none was found
  std::string fileSystemType;        // as the mount table names it ("nfs4", "ext4", "fuse.sshfs")
  std::string reason;                // why locks stay on this machine; empty when they do not
};

// Finds the mount holding `realDirectory` (absolute, no symbolic links) in
// the text of /proc/self/mountinfo and tells whether the locks the door
// takes on files there are seen by other machines sharing the directory.
// A directory no line accounts for counts as reaching (nothing is known).
LockReach CheckLockReach(std::string_view mountinfo, std::string_view realDirectory);
