// SPDX-License-Identifier: MIT
#include "orvelane/settings/reg_file_hive.h"

#include <unistd.h>

#include <csignal>

#include "hive_files.h"

namespace orvelane::settings {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRootName = "HKEY_CURRENT_USER";

std::string fullKeyPath(std::string_view path) {
  return std::string(kRootName) + "\\" + std::string(path);
}

}  // namespace

RegFileHive::RegFileHive(std::optional<fs::path> file, std::ostream& notices)
    : file_(std::move(file)), notices_(notices) {
  // Past a file size limit a write is to fail with EFBIG, which the save reports, rather than
  // end the program halfway through it.
  std::signal(SIGXFSZ, SIG_IGN);
}

RegFileHive::~RegFileHive() {
  while (!keys_.empty())
    closeKey(keys_.begin()->first);
}

RegFileHive::HiveFile RegFileHive::read(std::string_view keyPath) const {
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

const RegFileHive::HiveFile& RegFileHive::readForOpening(std::string_view keyPath) {
  const auto identity = identify(*file_);
  if (!lastRead_ || !identity || lastRead_->keyPath != keyPath || lastRead_->identity != identity) {
    lastRead_ = CachedRead{std::string(keyPath), identity, read(keyPath)};
  }
  return lastRead_->hive;
}

std::optional<RegKey> RegFileHive::openKey(RootKey root, std::string_view path, std::uint32_t) {
  if (!file_ || root != RootKey::CurrentUser) return std::nullopt;
  const HiveFile& hive = readForOpening(path);
  if (hive.state != HiveFile::State::Registry || !hive.document.hasKey()) return std::nullopt;
  const RegKey key = nextKey_++;
  keys_[key] = KeyState{hive.document, false, false, -1, {}, std::nullopt};
  return key;
}

std::optional<RegKey> RegFileHive::createKey(RootKey root, std::string_view path) {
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

RegQuery RegFileHive::queryValue(RegKey key, std::string_view name,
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

bool RegFileHive::setValue(RegKey key, std::string_view name, RegType type,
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

bool RegFileHive::write(KeyState& key) {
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

bool RegFileHive::closeKey(RegKey key) {
  const auto found = keys_.find(key);
  if (found == keys_.end()) return true;
  KeyState& state = found->second;
  const bool stored = !state.unstored || write(state);
  if (state.folderLock >= 0) ::close(state.folderLock);
  keys_.erase(found);
  return stored;
}

}  // namespace orvelane::settings
