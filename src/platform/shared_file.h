#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/disk.h"

// A file of the door on the POSIX file system, opened with an access kind:
// whole-file open-file-description locks between nodes, taken without
// waiting. A kind another node's open refuses throws DoorError 70; other
// failures throw the matching DoorError.
class SharedFile : public DiskFile {
 public:
  SharedFile(const std::string& path, OpenMode mode, Access access);
  ~SharedFile() override;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  std::int64_t Size() const override;
  std::size_t ReadInto(std::int64_t offset, std::span<std::uint8_t> into) const override;
  std::string ReadStream(std::size_t maxBytes) override;
  void WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  using DiskFile::WriteAt;
  void Append(const std::string& bytes) override;
  void CutTo(std::int64_t length) override;
  void Close() override;
  FileIdentity Identity() const override;

 private:
  // Cuts the file back to `sizeBefore` after a failed write, where no other
  // node may have written meanwhile.
  void UndoGrowth(std::int64_t sizeBefore) noexcept;

  std::string path_;
  int fd_ = -1;
  bool othersMayWrite_ = false;
};

// The POSIX file system: names relative to `root` (the current directory
// when empty), absolute names as they are.
class PosixDisk : public Disk {
 public:
  explicit PosixDisk(std::string root = "") : root_(std::move(root)) {}
  std::unique_ptr<DiskFile> Open(const std::string& path, OpenMode mode, Access access) override;
  std::optional<std::int64_t> FileSize(const std::string& path) override;
  void Delete(const std::string& path) override;
  std::vector<std::string> List(const std::string& dir) override;
  std::unique_ptr<DiskHold> Hold(const std::string& path, std::int64_t slot) override;
  // The name on the file system.
  std::string Where(const std::string& path) const;

 private:
  std::string root_;
};
