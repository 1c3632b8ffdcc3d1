#include "platform/mount_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A machine's mount table: its root disk, /proc, and `extra` lines.
std::string Table(const std::string& extra) {
  return "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
         "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n" +
         extra;
}

// Lines as the kernel writes them for NFS mounts of the door directory.
const std::string kNfs42 =
    "61 28 0:52 / /srv/door rw,relatime shared:40 - nfs4 10.9.0.1:/door rw,vers=4.2,rsize=1048576,"
    "wsize=1048576,namlen=255,hard,proto=tcp,timeo=600,retrans=2,sec=sys,clientaddr=10.9.0.2,"
    "local_lock=none,addr=10.9.0.1\n";
const std::string kNfs3 =
    "61 28 0:52 / /srv/door rw,relatime shared:40 - nfs 10.9.0.1:/door rw,vers=3,rsize=1048576,"
    "wsize=1048576,namlen=255,hard,proto=tcp,timeo=600,retrans=2,sec=sys,mountaddr=10.9.0.1,"
    "mountvers=3,mountport=20048,mountproto=udp,local_lock=none,addr=10.9.0.1\n";
const std::string kNfs3NoLock =
    "61 28 0:52 / /srv/door rw,relatime shared:40 - nfs 10.9.0.1:/door rw,vers=3,rsize=1048576,"
    "wsize=1048576,namlen=255,hard,nolock,proto=tcp,timeo=600,retrans=2,sec=sys,mountaddr=10.9.0.1,"
    "mountvers=3,mountport=20048,mountproto=udp,local_lock=all,addr=10.9.0.1\n";
std::string Nfs4LocalLock(const std::string& kind) {
  return "61 28 0:52 / /srv/door rw,relatime shared:40 - nfs4 10.9.0.1:/door rw,vers=4.1,hard,proto=tcp,"
         "sec=sys,local_lock=" +
         kind + ",addr=10.9.0.1\n";
}

struct Case {
  const char* name;
  std::string table;
  std::string directory;
  bool reaches;
  std::string mountPoint;
  std::string reasonHas;  // part of the reason; empty when the locks reach
};

TEST(MountCheck, TellsWhetherLocksReachOtherMachines) {
  const std::string sshfs =
      "70 28 0:60 / /srv/door rw,nosuid,nodev,relatime - fuse.sshfs bbs@host:/door "
      "rw,user_id=0,group_id=0\n";
  const std::string cifs = "70 28 0:60 / /srv/door rw,relatime - cifs //host/door rw,vers=3.1.1,cache=strict,";
  const Case cases[] = {
      {"nfs 4.2 with locks", Table(kNfs42), "/srv/door", true, "/srv/door", ""},
      {"nfs 3 with locks", Table(kNfs3), "/srv/door", true, "/srv/door", ""},
      {"nfs 3 with nolock", Table(kNfs3NoLock), "/srv/door", false, "/srv/door", "nolock"},
      {"local_lock=all", Table(Nfs4LocalLock("all")), "/srv/door", false, "/srv/door", "local_lock=all"},
      {"local_lock=posix", Table(Nfs4LocalLock("posix")), "/srv/door", false, "/srv/door", "local_lock=posix"},
      // Only flock() locks stay local; the door's fcntl locks still go to the server.
      {"local_lock=flock", Table(Nfs4LocalLock("flock")), "/srv/door", true, "/srv/door", ""},
      {"local disk", Table(kNfs3NoLock), "/home/bbs/door", true, "/", ""},
      {"below the mount point", Table(kNfs3NoLock), "/srv/door/nodes/1", false, "/srv/door", "nolock"},
      {"a name that only begins alike", Table(kNfs3NoLock), "/srv/door2", true, "/", ""},
      {"sshfs", Table(sshfs), "/srv/door", false, "/srv/door", "SFTP"},
      {"cifs with nobrl", Table(cifs + "nobrl,actimeo=1\n"), "/srv/door", false, "/srv/door", "nobrl"},
      {"cifs with byte-range locks", Table(cifs + "actimeo=1\n"), "/srv/door", true, "/srv/door", ""},
      {"no table at all", "", "/srv/door", true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LockReach reach = CheckLockReach(c.table, c.directory);
    EXPECT_EQ(reach.reachesOtherMachines, c.reaches);
    EXPECT_EQ(reach.mountPoint, c.mountPoint);
    if (c.reasonHas.empty())
      EXPECT_EQ(reach.reason, "");
    else
      EXPECT_NE(reach.reason.find(c.reasonHas), std::string::npos) << reach.reason;
  }
}

// A bind mount carries the file system's options to its new place; a
// local file system mounted inside the NFS mount is its own; of two mounts
// on one point the later lies on top.
TEST(MountCheck, FindsTheMountThatReallyHoldsTheDirectory) {
  const std::string bind =
      "75 28 0:52 /door /bbs/door rw,relatime shared:41 - nfs 10.9.0.1:/export rw,vers=3,hard,nolock,"
      "proto=tcp,sec=sys,local_lock=all,addr=10.9.0.1\n";
  const std::string nested = "80 61 0:70 / /srv/door/scratch rw,relatime shared:50 - tmpfs tmpfs rw,size=1024k\n";
  const std::string overLocal = "90 28 0:71 / /srv/door rw,relatime shared:51 - tmpfs tmpfs rw\n";

  LockReach bound = CheckLockReach(Table(bind), "/bbs/door");
  EXPECT_FALSE(bound.reachesOtherMachines);
  EXPECT_EQ(bound.mountPoint, "/bbs/door");
  EXPECT_EQ(bound.fileSystemType, "nfs");

  LockReach inner = CheckLockReach(Table(kNfs3NoLock + nested), "/srv/door/scratch/x");
  EXPECT_TRUE(inner.reachesOtherMachines);
  EXPECT_EQ(inner.fileSystemType, "tmpfs");
  EXPECT_FALSE(CheckLockReach(Table(kNfs3NoLock + nested), "/srv/door").reachesOtherMachines);

  EXPECT_TRUE(CheckLockReach(Table(kNfs3NoLock + overLocal), "/srv/door").reachesOtherMachines);
  EXPECT_FALSE(CheckLockReach(Table(overLocal + kNfs3NoLock), "/srv/door").reachesOtherMachines);
}

TEST(MountCheck, ReadsEscapedMountPointsAndOptionalFields) {
  const std::string line =
      "61 28 0:52 / /srv/bbs\\040door rw,relatime shared:40 master:7 propagate_from:2 - "
      "nfs 10.9.0.1:/door rw,vers=3,nolock,local_lock=all\n";
  LockReach reach = CheckLockReach(Table(line), "/srv/bbs door");
  EXPECT_FALSE(reach.reachesOtherMachines);
  EXPECT_EQ(reach.mountPoint, "/srv/bbs door");
  EXPECT_TRUE(CheckLockReach(Table(line), "/srv/bbs\\040door").reachesOtherMachines);
}

}  // namespace
