#include "call/door_directory_check.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mount_check.h"

namespace {

const std::string kMountTable =
    "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
    "61 28 0:52 / /srv/door rw,relatime shared:40 - nfs 10.9.0.1:/door rw,vers=3,rsize=1048576,"
    "wsize=1048576,namlen=255,hard,nolock,proto=tcp,timeo=600,retrans=2,sec=sys,mountaddr=10.9.0.1,"
    "mountvers=3,mountport=20048,mountproto=udp,local_lock=all,addr=10.9.0.1\n";

// The refusal of an NFS mount without locks.
TEST(DoorDirectoryCheck, RefusalNamesTheProblemAndTheFix) {
  LockReach reach = CheckLockReach(kMountTable, "/srv/door");
  std::string text;
  for (const std::string& line : LocksStayLocalMessage("/srv/door", reach)) text += line + "\n";
  EXPECT_NE(text.find("/srv/door"), std::string::npos);
  EXPECT_NE(text.find("the nfs mount on /srv/door is mounted with nolock."), std::string::npos) << text;
  EXPECT_NE(text.find("without nolock and\nlocal_lock"), std::string::npos) << text;
}

}  // namespace
