#pragma once
// The door's files: the player and champion files, the log, the error file,
// the bulletins, the drop file, the configuration, the picture and the
// instructions all go through a Disk. The real one is the POSIX file system
// (platform/shared_file.h); tests use an in-memory one
// (platform/fake_disk.h) that can refuse a lock, fill up or fail a read.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How a file is opened where several nodes share it.
enum class Access {
  Plain,      // no locks (single-node operation, or as the door says)
  Shared,     // others may read and write meanwhile
  Exclusive,  // no other node may open it meanwhile
  DenyWrite,  // others may read, not write (the activity log)
};

// What an open may do with the file.
enum class OpenMode {
  Read,             // read only; a directory is refused
  ReadWrite,        // an existing file
  ReadWriteCreate,  // made when missing
  Append,           // made when missing; every write goes to the end
};

// Which file an open file is, as the file system tells files apart. A file
// deleted and made again under its name is another file, though the system
// may give the new one the old one's number once nobody holds the old one.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// One open file. Failures throw the matching DoorError; closed by the
// destructor.
class DiskFile {
 public:
  virtual ~DiskFile() = default;
  // Length of the file in bytes.
  virtual std::int64_t Size() const = 0;
  // Reads into `into` from `offset` until it is full or the file ends; the
  // number of bytes read.
  virtual std::size_t ReadInto(std::int64_t offset, std::span<std::uint8_t> into) const = 0;
  // Reads from the start as a stream (a pipe or device too) until the end
  // or `maxBytes`.
  virtual std::string ReadStream(std::size_t maxBytes) = 0;
  // Writes all bytes at `offset`. A write that fails after the file grew (a
  // full disk, the file-size limit) takes the growth back, unless other
  // nodes may be writing the file too, so no file keeps part of a record.
  virtual void WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // Appends all bytes in one write, so that entries of several nodes never
  // interleave; a failure takes back what it added, as WriteAt does.
  virtual void Append(const std::string& bytes) = 0;
  // Cuts the file to `length` bytes.
  virtual void CutTo(std::int64_t length) = 0;
  // Flushes and closes; errors throw (the destructor closes quietly).
  virtual void Close() = 0;
  // Which file this is.
  virtual FileIdentity Identity() const = 0;

  // Reads exactly `length` bytes at `offset` (fewer only at the end).
  std::vector<std::uint8_t> ReadAt(std::int64_t offset, std::size_t length) const;
  // Reads the whole file.
  std::vector<std::uint8_t> ReadAll() const { return ReadAt(0, static_cast<std::size_t>(Size())); }
  void WriteAt(std::int64_t offset, const std::vector<std::uint8_t>& bytes) { WriteAt(offset, std::span(bytes)); }
  // Makes the file hold exactly `bytes`: one write over the old contents
  // from the start, then the file cut to that length. Unlike emptying the
  // file first, this neither frees its blocks nor makes the file system
  // write the new contents out at once.
  void Replace(const std::string& bytes);
};

// A hold on one byte of a hold file, kept while this object lives and
// ended with the process however it ends.
class DiskHold {
 public:
  virtual ~DiskHold() = default;
};

// The files of the door, by name (relative to the door's directory).
class Disk {
 public:
  virtual ~Disk() = default;
  // Opens `path`; an access kind that another node's open refuses throws
  // DoorError 70 (the caller may retry), other failures the matching
  // DoorError (53 missing, 64 a directory to read, 76 no such directory).
  virtual std::unique_ptr<DiskFile> Open(const std::string& path, OpenMode mode, Access access) = 0;
  // The length of the file (or directory) named `path`; none when there is
  // no such name.
  virtual std::optional<std::int64_t> FileSize(const std::string& path) = 0;
  // Deletes the file if it exists.
  virtual void Delete(const std::string& path) = 0;
  // The names in directory `dir` ("." for the door's own); none when it
  // cannot be read.
  virtual std::vector<std::string> List(const std::string& dir) = 0;
  // Holds byte `slot` (0 to 2^62) of the file `path` (made when missing,
  // never written) against every other holder on any machine; none when
  // another holder has it. Failures throw the matching DoorError.
  virtual std::unique_ptr<DiskHold> Hold(const std::string& path, std::int64_t slot) = 0;

  // True when something is named `path`.
  bool Exists(const std::string& path) { return FileSize(path).has_value(); }
};
