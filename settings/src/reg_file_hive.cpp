#include "orvelane/settings/reg_file_hive.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace orvelane::settings {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRootName = "HKEY_CURRENT_USER";

std::string fullKeyPath(std::string_view path) {
  return std::string(kRootName) + "\\" + std::string(path);
}

std::optional<fs::path> homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    return fs::path(entry->pw_dir);
  }
  return std::nullopt;
}

// Creates each missing folder of the path as private to the user.
bool makeFolders(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return fs::is_directory(folder);
}

bool writeAll(int fd, const std::string& content) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Another copy of the program may be saving; it holds the lock for well under a second. Should
// it never let go, save all the same rather than lose the values.
int lockFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return fd;
}

}  // namespace

std::optional<fs::path> defaultHivePath() {
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && fs::path(xdg).is_absolute()) {
    config = xdg;
  } else if (auto home = homeFolder()) {
    config = *home / ".config";
  } else {
    return std::nullopt;
  }
  return config / "Kandrimo" / "Orvelane.reg";
}

RegFileHive::RegFileHive(std::optional<fs::path> file) : file_(std::move(file)) {}

RegFileHive::~RegFileHive() {
  while (!keys_.empty())
    closeKey(keys_.begin()->first);
}

RegFileHive::HiveFile RegFileHive::read(std::string_view keyPath) const {
  using State = HiveFile::State;
  std::error_code error;
  if (!fs::exists(*file_, error)) {
    return {error ? State::CannotRead : State::Missing, RegDocument()};
  }
  std::ifstream in(*file_, std::ios::binary);
  if (!in) return {State::CannotRead, RegDocument()};
  std::ostringstream content;
  content << in.rdbuf();
  if (auto document = RegDocument::parse(content.str(), fullKeyPath(keyPath))) {
    return {State::Registry, std::move(*document)};
  }
  return {State::NotARegistryFile, RegDocument()};
}

std::optional<RegKey> RegFileHive::openKey(RootKey root, std::string_view path, std::uint32_t) {
  if (!file_ || root != RootKey::CurrentUser) return std::nullopt;
  HiveFile hive = read(path);
  if (hive.state != HiveFile::State::Registry || !hive.document.hasKey()) return std::nullopt;
  const RegKey key = nextKey_++;
  keys_[key] = OpenKey{std::move(hive.document), false, false, -1};
  return key;
}

std::optional<RegKey> RegFileHive::createKey(RootKey root, std::string_view path) {
  if (!file_ || root != RootKey::CurrentUser || !makeFolders(file_->parent_path())) {
    return std::nullopt;
  }
  const int folderLock = lockFolder(file_->parent_path());
  HiveFile hive = read(path);
  if (hive.state == HiveFile::State::CannotRead) {
    // What it holds is unknown, so nothing may replace it.
    if (folderLock >= 0) ::close(folderLock);
    return std::nullopt;
  }
  OpenKey open{std::move(hive.document), true, hive.state == HiveFile::State::NotARegistryFile,
               folderLock};
  open.document.addKey(fullKeyPath(path));
  const RegKey key = nextKey_++;
  keys_[key] = std::move(open);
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
  OpenKey& open = found->second;
  const RegDocument before = open.document;
  open.document.set({std::string(name), type, {data.begin(), data.end()}});
  if (!write(open)) {
    open.document = before;
    return false;
  }
  return true;
}

fs::path RegFileHive::setAsidePath() const {
  fs::path aside = *file_;
  aside += ".unreadable";
  for (int n = 2; fs::exists(aside); ++n) {
    aside = *file_;
    aside += ".unreadable." + std::to_string(n);
  }
  return aside;
}

bool RegFileHive::write(OpenKey& key) {
  if (key.setAsideBeforeWrite) {
    if (::rename(file_->c_str(), setAsidePath().c_str()) != 0) return false;
    key.setAsideBeforeWrite = false;
  }
  const fs::path folder = file_->parent_path();
  std::string temporary = (folder / ".Orvelane.reg.XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());  // created 0600
  if (fd < 0) return false;
  const bool written = writeAll(fd, key.document.serialise()) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), file_->c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself must reach the disc before the value counts as stored.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void RegFileHive::closeKey(RegKey key) {
  const auto found = keys_.find(key);
  if (found == keys_.end()) return;
  if (found->second.folderLock >= 0) ::close(found->second.folderLock);
  keys_.erase(found);
}

}  // namespace orvelane::settings
