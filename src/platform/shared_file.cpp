#include "platform/shared_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/errors.h"

namespace {

// Calls writeOnce(bytesDoneSoFar) until `length` bytes are written. On a
// failure runs `undo` (which must not throw) and throws the system's error.
template <typename WriteOnce, typename Undo>
void WriteFully(std::size_t length, const std::string& path, WriteOnce writeOnce, Undo undo) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = writeOnce(done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      undo();
      ThrowSystemError(error, path);
    }
    done += static_cast<std::size_t>(n);
  }
}

constexpr int kRefusedAccess = 70;
constexpr int kPathNotFound = 76;
// How often an open is repeated when the file it locked was deleted or
// replaced meanwhile by another node.
constexpr int kReopenAttempts = 10;

int OpenFlags(OpenMode mode, Access access) {
  // A read lock needs read access and a write lock write access, so a
  // locked file is opened for both wherever it will be written.
  bool locked = access != Access::Plain;
  switch (mode) {
    case OpenMode::Read:
      return access == Access::Exclusive || access == Access::DenyWrite ? O_RDWR : O_RDONLY;
    case OpenMode::ReadWrite:
      return O_RDWR;
    case OpenMode::ReadWriteCreate:
      return O_RDWR | O_CREAT;
    case OpenMode::Append:
      return (locked ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

// Throws the DoorError of a failed open of `path`: a name whose directory is
// missing is "path not found", not "file not found".
[[noreturn]] void ThrowOpenError(int error, const std::string& path) {
  if (error == ENOENT) {
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) throw DoorError(kPathNotFound, path + ": no such directory");
  }
  ThrowSystemError(error, path);
}

// True when the open file is a directory (which opens for reading, but
// then fails every read).
bool IsDirectory(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// The whole-file lock each access kind takes: readers and writers that
// share a file hold read locks side by side; an exclusive or deny-write
// holder takes the write lock, which conflicts with every other lock.
short LockType(Access access) {
  switch (access) {
    case Access::Shared:
      return F_RDLCK;
    case Access::Exclusive:
    case Access::DenyWrite:
      return F_WRLCK;
    case Access::Plain:
      break;
  }
  return F_UNLCK;
}

// Takes the open-file-description lock without waiting; another holder's
// conflicting lock is the refused access of error 70.
void LockWholeFile(int fd, Access access, const std::string& path) {
  struct flock lock {};
  lock.l_type = LockType(access);
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end of the file, however long it grows
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return;
  int error = errno;
  if (error == EAGAIN || error == EACCES) throw DoorError(kRefusedAccess, path + ": held by another node");
  ThrowSystemError(error, path);
}

// True when `fd` is still the file that `path` names (not deleted or
// replaced by another node between our open and our lock).
bool StillNamed(int fd, const std::string& path) {
  struct stat opened {
  }, named{};
  if (fstat(fd, &opened) != 0 || opened.st_nlink == 0) return false;
  if (stat(path.c_str(), &named) != 0) return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

SharedFile::SharedFile(const std::string& path, OpenMode mode, Access access)
    : path_(path), othersMayWrite_(access == Access::Shared) {
  for (int attempt = 1;; ++attempt) {
    fd_ = ::open(path.c_str(), OpenFlags(mode, access) | O_CLOEXEC, 0666);
    if (fd_ < 0) ThrowOpenError(errno, path);
    if (mode == OpenMode::Read && IsDirectory(fd_)) {
      ::close(fd_);
      fd_ = -1;
      ThrowSystemError(EISDIR, path);
    }
    if (access == Access::Plain) break;
    try {
      LockWholeFile(fd_, access, path);
    } catch (...) {
      ::close(fd_);
      fd_ = -1;
      throw;
    }
    if (StillNamed(fd_, path) || attempt == kReopenAttempts) break;
    ::close(fd_);
  }
}

SharedFile::~SharedFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t SharedFile::Size() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) ThrowSystemError(errno, path_);
  return info.st_size;
}

std::size_t SharedFile::ReadInto(std::int64_t offset, std::span<std::uint8_t> into) const {
  std::size_t got = 0;
  while (got < into.size()) {
    ssize_t n = ::pread(fd_, into.data() + got, into.size() - got, offset + static_cast<std::int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowSystemError(errno, path_);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::string SharedFile::ReadStream(std::size_t maxBytes) {
  std::string bytes;
  char buffer[4096];
  while (bytes.size() < maxBytes) {
    ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowSystemError(errno, path_);
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

void SharedFile::WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  const std::int64_t sizeBefore = Size();
  WriteFully(
      bytes.size(), path_,
      [&](std::size_t done) {
        return ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<std::int64_t>(done));
      },
      [&] { UndoGrowth(sizeBefore); });
}

void SharedFile::CutTo(std::int64_t length) {
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) ThrowSystemError(errno, path_);
}

void SharedFile::Append(const std::string& bytes) {
  // One write() with O_APPEND puts the whole text at the end at once, so
  // entries of different nodes never interleave; only a full disk would
  // leave a remainder, and writing that reports the error.
  const std::int64_t sizeBefore = Size();
  WriteFully(
      bytes.size(), path_, [&](std::size_t done) { return ::write(fd_, bytes.data() + done, bytes.size() - done); },
      [&] { UndoGrowth(sizeBefore); });
}

void SharedFile::UndoGrowth(std::int64_t sizeBefore) noexcept {
  struct stat info {};
  if (othersMayWrite_ || fstat(fd_, &info) != 0 || info.st_size <= sizeBefore) return;
  int cut = ::ftruncate(fd_, static_cast<off_t>(sizeBefore));
  (void)cut;  // should even this fail, the write's own error is the one reported
}

void SharedFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) ThrowSystemError(errno, path_);
}

FileIdentity SharedFile::Identity() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) ThrowSystemError(errno, path_);
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::string PosixDisk::Where(const std::string& path) const {
  return root_.empty() || path.starts_with('/') ? path : root_ + "/" + path;
}

std::unique_ptr<DiskFile> PosixDisk::Open(const std::string& path, OpenMode mode, Access access) {
  return std::make_unique<SharedFile>(Where(path), mode, access);
}

std::optional<std::int64_t> PosixDisk::FileSize(const std::string& path) {
  struct stat info {};
  if (::stat(Where(path).c_str(), &info) != 0) return std::nullopt;
  return info.st_size;
}

void PosixDisk::Delete(const std::string& path) {
  const std::string where = Where(path);
  if (::unlink(where.c_str()) != 0 && errno != ENOENT) ThrowSystemError(errno, where);
}

std::vector<std::string> PosixDisk::List(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(Where(dir).c_str());
  if (d == nullptr) return names;
  while (const dirent* entry = ::readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

namespace {

// A byte of the hold file under an open-file-description write lock: the
// lock goes with the descriptor, so it ends when the process ends, however
// it ends, and a child started with exec does not inherit it.
class PosixHold : public DiskHold {
 public:
  explicit PosixHold(int fd) : fd_(fd) {}
  ~PosixHold() override { ::close(fd_); }
  PosixHold(const PosixHold&) = delete;
  PosixHold& operator=(const PosixHold&) = delete;

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<DiskHold> PosixDisk::Hold(const std::string& path, std::int64_t slot) {
  const std::string where = Where(path);
  for (int attempt = 1;; ++attempt) {
    int fd = ::open(where.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) ThrowOpenError(errno, where);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(slot);
    lock.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      int error = errno;
      // A file system without locks (NFS mounted without its lock service)
      // cannot hold a name: the call goes on as it did before names were
      // held. Several nodes are refused such a directory at the opening.
      if (error == ENOLCK || error == EOPNOTSUPP) return std::make_unique<PosixHold>(fd);
      ::close(fd);
      if (error == EAGAIN || error == EACCES) return nullptr;
      ThrowSystemError(error, where);
    }
    // A hold file deleted meanwhile holds nobody out: take the new one.
    if (StillNamed(fd, where) || attempt == kReopenAttempts) return std::make_unique<PosixHold>(fd);
    ::close(fd);
  }
}
