#pragma once

#include <filesystem>
#include <map>
#include <optional>

#include "orvelane/registry_api.h"
#include "orvelane/settings/reg_document.h"

namespace orvelane::settings {

// ${XDG_CONFIG_HOME:-$HOME/.config}/Kandrimo/Orvelane.reg, or nothing when no home is known.
std::optional<std::filesystem::path> defaultHivePath();

// The current user's registry as one REGEDIT4 file holding the settings key. Every value written
// is on disk before the write returns: the whole file is written anew beside the old one, flushed
// and renamed over it. A key opened for writing holds a lock on the folder until it is closed, so
// two saves never interleave and the later one decides.
class RegFileHive : public RegistryApi {
 public:
  explicit RegFileHive(std::optional<std::filesystem::path> file);
  ~RegFileHive() override;

  std::optional<RegKey> openKey(RootKey root, std::string_view path,
                                std::uint32_t accessMask) override;
  std::optional<RegKey> createKey(RootKey root, std::string_view path) override;
  RegQuery queryValue(RegKey key, std::string_view name,
                      std::optional<std::span<std::uint8_t>> buffer) override;
  bool setValue(RegKey key, std::string_view name, RegType type,
                std::span<const std::uint8_t> data) override;
  void closeKey(RegKey key) override;

 private:
  struct OpenKey {
    RegDocument document;
    bool writable = false;
    bool setAsideBeforeWrite = false;
    int folderLock = -1;
  };

  struct HiveFile {
    enum class State { Missing, Registry, NotARegistryFile, CannotRead } state;
    RegDocument document;  // empty unless the file reads as a registry file
  };

  HiveFile read(std::string_view keyPath) const;
  // Where an unreadable file goes before a save replaces it: Orvelane.reg.unreadable, then .2, ...
  std::filesystem::path setAsidePath() const;
  bool write(OpenKey& key);

  std::optional<std::filesystem::path> file_;
  std::map<RegKey, OpenKey> keys_;
  RegKey nextKey_ = 1;
};

}  // namespace orvelane::settings
