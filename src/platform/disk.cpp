#include "platform/disk.h"

std::vector<std::uint8_t> DiskFile::ReadAt(std::int64_t offset, std::size_t length) const {
  std::vector<std::uint8_t> bytes(length);
  bytes.resize(ReadInto(offset, bytes));
  return bytes;
}

void DiskFile::Replace(const std::string& bytes) {
  WriteAt(0, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  // Cut only a longer file: cutting costs the file system a truncation
  // even when the length stays.
  if (Size() > static_cast<std::int64_t>(bytes.size())) CutTo(static_cast<std::int64_t>(bytes.size()));
}
