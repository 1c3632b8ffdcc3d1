#include "platform/mount_check.h"

#include <vector>

namespace {

// One line of /proc/self/mountinfo, as far as the check needs it.
struct MountLine {
  std::string mountPoint;
  std::string type;
  std::vector<std::string> options;  // the mount's own and its file system's
};

// File system types that share files between machines but keep every
// lock on the machine that took it.
struct LocalLockType {
  const char* type;
  const char* why;
};
constexpr LocalLockType kLocalLockTypes[] = {
    // SFTP has no lock requests; FUSE then keeps the locks in this kernel.
    {"fuse.sshfs", "SFTP has no file locks"},
    // rclone's mounts serve cloud storage, which has no locks either.
    {"fuse.rclone", "rclone mounts have no file locks"},
    // VirtualBox shared folders keep locks inside each guest.
    {"vboxsf", "VirtualBox shared folders keep locks inside each guest"},
};

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The kernel writes blanks, tabs, line ends and backslashes in paths as
// three octal digits after a backslash ("\040" for a blank).
std::string Unescape(std::string_view field) {
  auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
        isOctal(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Reads one line: ID, parent, device, root, mount point, mount options,
// optional fields up to "-", then type, source and the file system's options.
bool ParseLine(std::string_view line, MountLine& mount) {
  std::vector<std::string> fields = Split(line, ' ');
  std::size_t dash = 6;
  while (dash < fields.size() && fields[dash] != "-") ++dash;
  if (fields.size() < 6 || dash + 2 >= fields.size()) return false;
  mount.mountPoint = Unescape(fields[4]);
  mount.type = fields[dash + 1];
  mount.options = Split(fields[5], ',');
  if (dash + 3 < fields.size()) {
    std::vector<std::string> more = Split(fields[dash + 3], ',');
    mount.options.insert(mount.options.end(), more.begin(), more.end());
  }
  return true;
}

bool Holds(const std::string& mountPoint, std::string_view directory) {
  if (mountPoint == "/") return !directory.empty() && directory.front() == '/';
  if (directory.substr(0, mountPoint.size()) != mountPoint) return false;
  return directory.size() == mountPoint.size() || directory[mountPoint.size()] == '/';
}

bool HasOption(const MountLine& mount, std::string_view option) {
  for (const std::string& o : mount.options)
    if (o == option) return true;
  return false;
}

std::string OptionValue(const MountLine& mount, std::string_view name) {
  for (const std::string& o : mount.options)
    if (o.size() > name.size() && o.compare(0, name.size(), name) == 0 && o[name.size()] == '=')
      return o.substr(name.size() + 1);
  return "";
}

// Why locks on this mount stay on this machine; empty when they do not.
std::string WhyLocksStayLocal(const MountLine& mount) {
  const std::string on = "the " + mount.type + " mount on " + mount.mountPoint;
  if (mount.type == "nfs" || mount.type == "nfs4") {
    if (HasOption(mount, "nolock")) return on + " is mounted with nolock";
    // The door takes fcntl locks (open file description locks); only
    // local_lock=flock leaves those to the server.
    std::string localLock = OptionValue(mount, "local_lock");
    if (localLock == "all" || localLock == "posix") return on + " is mounted with local_lock=" + localLock;
    return "";
  }
  if ((mount.type == "cifs" || mount.type == "smb3") && HasOption(mount, "nobrl")) return on + " is mounted with nobrl";
  for (const auto& local : kLocalLockTypes)
    if (mount.type == local.type) return on + " keeps its locks here (" + local.why + ")";
  return "";
}

}  // namespace

LockReach CheckLockReach(std::string_view mountinfo, std::string_view realDirectory) {
  MountLine holder;
  bool found = false;
  for (const std::string& line : Split(mountinfo, '\n')) {
    MountLine mount;
    if (!ParseLine(line, mount) || !Holds(mount.mountPoint, realDirectory)) continue;
    // The longest mount point wins; of equal ones, the later mount lies on top.
    if (found && mount.mountPoint.size() < holder.mountPoint.size()) continue;
    holder = mount;
    found = true;
  }
  LockReach reach;
  if (!found) return reach;
  reach.mountPoint = holder.mountPoint;
  reach.fileSystemType = holder.type;
  reach.reason = WhyLocksStayLocal(holder);
  reach.reachesOtherMachines = reach.reason.empty();
  return reach;
}
