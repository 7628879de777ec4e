// SPDX-License-Identifier: MIT
#include "orvelane/settings/reg_file_hive.h"

#include <unistd.h>

#include <csignal>

#include <map>
#include <string>

#include "hive_files.h"

namespace orvelane::settings {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRootName = "HKEY_CURRENT_USER";

std::string fullKeyPath(std::string_view path) {
  return std::string(kRootName) + "\\" + std::string(path);
}

}  // namespace

struct RegFileHive::Impl {
  struct KeyState {
    RegDocument document;
    bool writable = false;
    bool setAsideBeforeWrite = false;
    int folderLock = -1;
    std::filesystem::path target;       // the file written: the settings file, or its link's target
    std::optional<std::uint32_t> mode;  // kept from the file replaced
    bool unstored = false;              // values written since the file was last replaced
  };

  struct HiveFile {
    enum class State { Missing, Registry, NotARegistryFile, CannotRead } state;
    RegDocument document;  // empty unless the file reads as a registry file
  };

  // The last read for opening, kept while the file stays the same: opening tries several access
  // masks, and the file is read once for all of them.
  struct CachedRead {
    std::string keyPath;
    std::optional<FileIdentity> identity;
    HiveFile hive;
  };

  Impl(std::optional<fs::path> file, std::ostream& notices)
      : file_(std::move(file)), notices_(notices) {}

  HiveFile read(std::string_view keyPath) const;
  const HiveFile& readForOpening(std::string_view keyPath);
  bool write(KeyState& key);

  std::optional<RegKey> openKey(RootKey root, std::string_view path);
  std::optional<RegKey> createKey(RootKey root, std::string_view path);
  RegQuery queryValue(RegKey key, std::string_view name,
                      std::optional<std::span<std::uint8_t>> buffer);
  bool setValue(RegKey key, std::string_view name, RegType type,
                std::span<const std::uint8_t> data);
  bool closeKey(RegKey key);

  std::optional<std::filesystem::path> file_;
  std::ostream& notices_;
  std::map<RegKey, KeyState> keys_;
  RegKey nextKey_ = 1;
  std::optional<CachedRead> lastRead_;
};

RegFileHive::RegFileHive(std::optional<fs::path> file, std::ostream& notices)
    : impl_(std::make_unique<Impl>(std::move(file), notices)) {
  // Past a file size limit a write is to fail with EFBIG, which the save reports, rather than
  // end the program halfway through it.
  std::signal(SIGXFSZ, SIG_IGN);
}

RegFileHive::~RegFileHive() {
  while (!impl_->keys_.empty())
    impl_->closeKey(impl_->keys_.begin()->first);
}

std::optional<RegKey> RegFileHive::openKey(RootKey root, std::string_view path, std::uint32_t) {
  return impl_->openKey(root, path);
}

std::optional<RegKey> RegFileHive::createKey(RootKey root, std::string_view path) {
  return impl_->createKey(root, path);
}

RegQuery RegFileHive::queryValue(RegKey key, std::string_view name,
                                 std::optional<std::span<std::uint8_t>> buffer) {
  return impl_->queryValue(key, name, buffer);
}

bool RegFileHive::setValue(RegKey key, std::string_view name, RegType type,
                           std::span<const std::uint8_t> data) {
  return impl_->setValue(key, name, type, data);
}

bool RegFileHive::closeKey(RegKey key) {
  return impl_->closeKey(key);
}

RegFileHive::Impl::HiveFile RegFileHive::Impl::read(std::string_view keyPath) const {
  using State = HiveFile::State;
  const FileRead file = readSettingsFile(*file_, kMaxFileSize);
  switch (file.outcome) {
    case FileRead::Outcome::Missing:
      return {State::Missing, RegDocument()};
    case FileRead::Outcome::CannotRead:
      return {State::CannotRead, RegDocument()};
    case FileRead::Outcome::NotAFileToRead:
      return {State::NotARegistryFile, RegDocument()};
    case FileRead::Outcome::Read:
      break;
  }
  if (auto document = RegDocument::parse(file.content, fullKeyPath(keyPath))) {
    return {State::Registry, std::move(*document)};
  }
  return {State::NotARegistryFile, RegDocument()};
}

const RegFileHive::Impl::HiveFile& RegFileHive::Impl::readForOpening(std::string_view keyPath) {
  const auto identity = identify(*file_);
  if (!lastRead_ || !identity || lastRead_->keyPath != keyPath || lastRead_->identity != identity) {
    lastRead_ = CachedRead{std::string(keyPath), identity, read(keyPath)};
  }
  return lastRead_->hive;
}

std::optional<RegKey> RegFileHive::Impl::openKey(RootKey root, std::string_view path) {
  if (!file_ || root != RootKey::CurrentUser) return std::nullopt;
  const HiveFile& hive = readForOpening(path);
  if (hive.state != HiveFile::State::Registry || !hive.document.hasKey()) return std::nullopt;
  const RegKey key = nextKey_++;
  keys_[key] = KeyState{hive.document, false, false, -1, {}, std::nullopt};
  return key;
}

std::optional<RegKey> RegFileHive::Impl::createKey(RootKey root, std::string_view path) {
  if (!file_ || root != RootKey::CurrentUser || !makePrivateFolders(file_->parent_path())) {
    return std::nullopt;
  }
  FolderLock lock(file_->parent_path());
  HiveFile hive = read(path);
  // What an unreadable file holds is unknown, so nothing may replace it.
  if (hive.state == HiveFile::State::CannotRead) return std::nullopt;
  const bool setAside = hive.state == HiveFile::State::NotARegistryFile;
  // A file set aside leaves its place, a link included, to a new file.
  const auto target = setAside ? std::optional(*file_) : linkTarget(*file_);
  // Where the key cannot be written, nothing is written, as the registry refuses to create it.
  if (!target || !mayWriteFolder(target->parent_path()) ||
      (setAside && !mayWriteFolder(file_->parent_path()))) {
    return std::nullopt;
  }
  std::optional<std::uint32_t> mode;
  if (!setAside) {
    const auto existing = regularFileMode(*target);
    if (existing && !mayWriteFile(*target)) return std::nullopt;
    mode = existing;
  }
  if (lock.held()) removeStaleTemporaries(*target);

  KeyState state{std::move(hive.document), true, setAside, lock.release(), *target, mode};
  state.document.addKey(fullKeyPath(path));
  const RegKey key = nextKey_++;
  keys_[key] = std::move(state);
  return key;
}

RegQuery RegFileHive::Impl::queryValue(RegKey key, std::string_view name,
                                       std::optional<std::span<std::uint8_t>> buffer) {
  const auto found = keys_.find(key);
  if (found == keys_.end()) return {};
  const RegValue* value = found->second.document.find(name);
  if (!value) return {};
  const auto size = static_cast<std::uint32_t>(value->data.size());
  if (buffer) {
    if (buffer->size() < value->data.size()) return {false, value->type, size};
    std::copy(value->data.begin(), value->data.end(), buffer->begin());
  }
  return {true, value->type, size};
}

bool RegFileHive::Impl::setValue(RegKey key, std::string_view name, RegType type,
                                 std::span<const std::uint8_t> data) {
  const auto found = keys_.find(key);
  if (found == keys_.end() || !found->second.writable) return false;
  KeyState& state = found->second;
  RegDocument after = state.document;
  after.set({std::string(name), type, {data.begin(), data.end()}});
  // The next start would refuse a larger file, so such a value fails as a full disc does.
  if (after.serialise().size() > kMaxFileSize) return false;
  state.document = std::move(after);
  state.unstored = true;
  return true;
}

bool RegFileHive::Impl::write(KeyState& key) {
  const std::string content = key.document.serialise();
  if (key.setAsideBeforeWrite) {
    const auto aside = freeSetAsidePath(*file_);
    if (!aside || ::rename(file_->c_str(), aside->c_str()) != 0) return false;
    notices_ << "orvelane: the settings file " << *file_
             << " could not be read as a registry file; it was moved to " << *aside << '\n';
    key.setAsideBeforeWrite = false;
  }
  return replaceFile(key.target, content, key.mode);
}

bool RegFileHive::Impl::closeKey(RegKey key) {
  const auto found = keys_.find(key);
  if (found == keys_.end()) return true;
  KeyState& state = found->second;
  const bool stored = !state.unstored || write(state);
  if (state.folderLock >= 0) ::close(state.folderLock);
  keys_.erase(found);
  return stored;
}

}  // namespace orvelane::settings
