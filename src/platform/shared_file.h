#pragma once
#include <cstdint>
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

// A file of the door opened with an access kind. A kind another node's
// open refuses throws DoorError 70 (retry with WithLockRetry); other
// failures throw the matching DoorError. Closed by the destructor.
class SharedFile {
 public:
  enum class Mode { Read, ReadWrite, ReadWriteCreate, Append, Truncate };
  SharedFile(const std::string& path, Mode mode, Access access);
  ~SharedFile();
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  // Length of the file in bytes.
  std::int64_t Size() const;
  // Reads exactly `length` bytes at `offset` (fewer only at the end).
  std::vector<std::uint8_t> ReadAt(std::int64_t offset, std::size_t length) const;
  // Reads into `into` from `offset` until it is full or the file ends; the
  // number of bytes read.
  std::size_t ReadInto(std::int64_t offset, std::span<std::uint8_t> into) const;
  // Reads the whole file.
  std::vector<std::uint8_t> ReadAll() const;
  // Writes all bytes at `offset`. A write that fails after the file grew (a
  // full disk, the file-size limit) takes the growth back, unless other
  // nodes may be writing the file too, so no file keeps part of a record.
  void WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes);
  void WriteAt(std::int64_t offset, const std::vector<std::uint8_t>& bytes) { WriteAt(offset, std::span(bytes)); }
  // Makes the file hold exactly `bytes`: one write over the old contents
  // from the start, then the file cut to that length. Unlike emptying the
  // file first, this neither frees its blocks nor makes the file system
  // write the new contents out at once.
  void Replace(const std::string& bytes);
  // Appends all bytes in one write; a failure takes back what it added, as
  // WriteAt does.
  void Append(const std::string& bytes);
  // Flushes and closes; errors throw (the destructor closes quietly).
  void Close();

 private:
  // Cuts the file back to `sizeBefore` after a failed write, where no other
  // node may have written meanwhile.
  void UndoGrowth(std::int64_t sizeBefore) noexcept;

  std::string path_;
  int fd_ = -1;
  bool othersMayWrite_ = false;
};

// True when the file exists.
bool FileExists(const std::string& path);
// Deletes the file if it exists.
void DeleteFile(const std::string& path);
