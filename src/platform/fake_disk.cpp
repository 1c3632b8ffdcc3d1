#include "platform/fake_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/errors.h"

namespace {

constexpr int kRefusedAccess = 70;
constexpr int kPathNotFound = 76;
constexpr std::int64_t kDirectorySize = 4096;

// One spelling per name: no leading "./", no trailing "/"; "." is "".
std::string Normal(std::string path) {
  while (path.starts_with("./")) path.erase(0, 2);
  if (path == ".") path.clear();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The directory part of a normal name ("" for the door's own directory).
std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

// An open file of the fake disk, holding its lock until it is closed.
class FakeDiskFile : public DiskFile {
 public:
  FakeDiskFile(FakeDisk& disk, std::string path, std::shared_ptr<FakeDisk::Node> node, OpenMode mode, Access access)
      : disk_(disk),
        path_(std::move(path)),
        node_(std::move(node)),
        number_(node_->number),
        mode_(mode),
        access_(access) {}
  ~FakeDiskFile() override { Release(); }

  std::int64_t Size() const override { return static_cast<std::int64_t>(node_->bytes.size()); }

  std::size_t ReadInto(std::int64_t offset, std::span<std::uint8_t> into) const override {
    disk_.CheckRead(path_);
    const std::string& bytes = node_->bytes;
    if (offset >= Size()) return 0;
    std::size_t count = std::min(into.size(), bytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(into.data(), bytes.data() + offset, count);
    return count;
  }

  std::string ReadStream(std::size_t maxBytes) override {
    disk_.CheckRead(path_);
    return node_->bytes.substr(0, maxBytes);
  }

  void WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    Write(static_cast<std::size_t>(offset),
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  using DiskFile::WriteAt;

  void Append(const std::string& bytes) override { Write(node_->bytes.size(), bytes); }

  void CutTo(std::int64_t length) override {
    std::string& bytes = node_->bytes;
    if (static_cast<std::size_t>(length) < bytes.size())
      disk_.GiveBack(static_cast<std::int64_t>(bytes.size()) - length);
    bytes.resize(static_cast<std::size_t>(length), '\0');
  }

  void Close() override { Release(); }

  FileIdentity Identity() const override { return {0, number_}; }

 private:
  // Writes `text` at `at` as the real disk does: what fits on a full disk,
  // the growth then taken back unless other nodes may write the file too.
  void Write(std::size_t at, std::string_view text) {
    if (mode_ == OpenMode::Read && (access_ == Access::Plain || access_ == Access::Shared))
      ThrowSystemError(EBADF, path_);
    disk_.TakeWriteFault(path_);
    std::string& bytes = node_->bytes;
    const std::size_t sizeBefore = bytes.size();
    const std::size_t end = at + text.size();
    const bool full = end > sizeBefore && static_cast<std::int64_t>(end - sizeBefore) > disk_.freeBytes;
    // On a full disk the bytes up to the last free one are written.
    const std::size_t last = full ? sizeBefore + static_cast<std::size_t>(disk_.freeBytes) : end;
    if (last > at) {
      if (bytes.size() < last) bytes.resize(last, '\0');
      bytes.replace(at, last - at, text.substr(0, last - at));
    }
    const auto grown = static_cast<std::int64_t>(bytes.size() - sizeBefore);
    disk_.freeBytes -= grown;
    if (!full) return;
    if (access_ != Access::Shared) {
      bytes.resize(sizeBefore);
      disk_.freeBytes += grown;
    }
    ThrowSystemError(ENOSPC, path_);
  }

  void Release() {
    if (!node_) return;
    if (access_ == Access::Shared) --node_->readLocks;
    if (access_ == Access::Exclusive || access_ == Access::DenyWrite) node_->writeLocked = false;
    node_.reset();
  }

  FakeDisk& disk_;
  std::string path_;
  std::shared_ptr<FakeDisk::Node> node_;
  std::uint64_t number_;
  OpenMode mode_;
  Access access_;
};

FakeDisk::FakeDisk() = default;
FakeDisk::~FakeDisk() = default;

std::unique_ptr<DiskFile> FakeDisk::Open(const std::string& name, OpenMode mode, Access access) {
  const std::string path = Normal(name);
  if (dirs_.count(path) || path.empty()) ThrowSystemError(EISDIR, name);
  auto found = files_.find(path);
  if (found == files_.end()) {
    CheckParent(path);
    if (mode == OpenMode::Read || mode == OpenMode::ReadWrite) ThrowSystemError(ENOENT, name);
    found = files_.emplace(path, NewNode()).first;
  }
  Node& node = *found->second;
  int& refusals = refusedLocks_[path];
  bool wantsWrite = access == Access::Exclusive || access == Access::DenyWrite;
  bool refused = access != Access::Plain && (refusals > 0 || node.writeLocked || (wantsWrite && node.readLocks > 0));
  if (refused) {
    if (refusals > 0) --refusals;
    throw DoorError(kRefusedAccess, name + ": held by another node");
  }
  if (access == Access::Shared) ++node.readLocks;
  if (wantsWrite) node.writeLocked = true;
  return std::make_unique<FakeDiskFile>(*this, name, found->second, mode, access);
}

std::optional<std::int64_t> FakeDisk::FileSize(const std::string& name) {
  const std::string path = Normal(name);
  if (path.empty() || dirs_.count(path)) return kDirectorySize;
  auto found = files_.find(path);
  if (found == files_.end()) return std::nullopt;
  return static_cast<std::int64_t>(found->second->bytes.size());
}

void FakeDisk::Delete(const std::string& name) {
  const std::string path = Normal(name);
  if (path.empty() || dirs_.count(path)) ThrowSystemError(EISDIR, name);
  auto found = files_.find(path);
  if (found == files_.end()) return;
  GiveBack(static_cast<std::int64_t>(found->second->bytes.size()));
  files_.erase(found);
}

std::vector<std::string> FakeDisk::List(const std::string& name) {
  const std::string dir = Normal(name);
  std::vector<std::string> names;
  if (!dir.empty() && !dirs_.count(dir)) return names;
  auto add = [&](const std::string& path) {
    if (ParentOf(path) == dir) names.push_back(path.substr(dir.empty() ? 0 : dir.size() + (dir == "/" ? 0 : 1)));
  };
  for (const auto& [path, node] : files_) add(path);
  for (const std::string& path : dirs_) add(path);
  return names;
}

void FakeDisk::WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = Normal(name);
  CheckParent(path);
  auto& node = files_[path];
  if (!node) node = NewNode();
  node->bytes = bytes;
}

std::optional<std::string> FakeDisk::ReadFile(const std::string& name) const {
  auto found = files_.find(Normal(name));
  if (found == files_.end()) return std::nullopt;
  return found->second->bytes;
}

void FakeDisk::MakeDirectory(const std::string& name) {
  const std::string path = Normal(name);
  CheckParent(path);
  dirs_.insert(path);
}

namespace {

// A byte held until the hold is destroyed.
class FakeHold : public DiskHold {
 public:
  using Held = std::set<std::pair<std::string, std::int64_t>>;
  FakeHold(std::weak_ptr<Held> held, Held::value_type what) : held_(std::move(held)), what_(std::move(what)) {}
  ~FakeHold() override {
    if (auto held = held_.lock()) held->erase(what_);
  }

 private:
  std::weak_ptr<Held> held_;
  Held::value_type what_;
};

}  // namespace

std::unique_ptr<DiskHold> FakeDisk::Hold(const std::string& name, std::int64_t slot) {
  const std::string path = Normal(name);
  if (path.empty() || dirs_.count(path)) ThrowSystemError(EISDIR, name);
  if (!files_.count(path)) {
    CheckParent(path);
    files_.emplace(path, NewNode());
  }
  if (!held_->insert({path, slot}).second) return nullptr;
  return std::make_unique<FakeHold>(held_, std::make_pair(path, slot));
}

bool FakeDisk::IsHeld(const std::string& path, std::int64_t slot) const {
  return held_->count({Normal(path), slot}) > 0;
}

std::shared_ptr<FakeDisk::Node> FakeDisk::NewNode() {
  auto node = std::make_shared<Node>();
  node->number = ++nodesMade_;
  return node;
}

void FakeDisk::Clear() {
  files_.clear();
  dirs_.clear();
  refusedLocks_.clear();
  writeFaults_.clear();
  readFaults_.clear();
  freeBytes = std::numeric_limits<std::int64_t>::max();
}

void FakeDisk::RefuseLocks(const std::string& path, int times) { refusedLocks_[Normal(path)] = times; }
void FakeDisk::FailWrite(const std::string& path, int error, int after) { writeFaults_[Normal(path)] = {error, after}; }
void FakeDisk::FailReads(const std::string& path, int error) { readFaults_[Normal(path)] = error; }

void FakeDisk::GiveBack(std::int64_t bytes) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  freeBytes = bytes > kMost - freeBytes ? kMost : freeBytes + bytes;
}

void FakeDisk::TakeWriteFault(const std::string& name) {
  auto found = writeFaults_.find(Normal(name));
  if (found == writeFaults_.end() || found->second.after-- > 0) return;
  int error = found->second.error;
  writeFaults_.erase(found);
  ThrowSystemError(error, name);
}

void FakeDisk::CheckRead(const std::string& name) const {
  auto found = readFaults_.find(Normal(name));
  if (found != readFaults_.end()) ThrowSystemError(found->second, name);
}

void FakeDisk::CheckParent(const std::string& path) const {
  const std::string parent = ParentOf(path);
  if (parent.empty() || parent == "/" || dirs_.count(parent)) return;
  if (files_.count(parent)) ThrowSystemError(ENOTDIR, path);
  throw DoorError(kPathNotFound, path + ": no such directory");
}
