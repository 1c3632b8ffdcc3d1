// Placeholder until this module is built: every entry point fails loudly.
#include "records/shared_file.h"

#include <stdexcept>

SharedFile::SharedFile(const std::string& path, Mode, Access) : path_(path) {
  throw std::logic_error("not built yet: SharedFile");
}
SharedFile::~SharedFile() = default;
std::int64_t SharedFile::Size() const { return 0; }
std::vector<std::uint8_t> SharedFile::ReadAt(std::int64_t, std::size_t) const { return {}; }
std::vector<std::uint8_t> SharedFile::ReadAll() const { return {}; }
void SharedFile::WriteAt(std::int64_t, const std::vector<std::uint8_t>&) {}
void SharedFile::Append(const std::string&) {}
void SharedFile::Close() {}
bool FileExists(const std::string&) { throw std::logic_error("not built yet: FileExists"); }
void DeleteFile(const std::string&) { throw std::logic_error("not built yet: DeleteFile"); }
