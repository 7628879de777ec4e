// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "orvelane/registry_api.h"
#include "orvelane/settings/reg_document.h"

namespace orvelane::settings {

// The current user's registry as one registry export file holding the settings key. As in the
// registry itself, the values written to an open key are held in memory; closing the key stores
// them all at once: the whole file is written anew beside the old one (beside the link's target,
// when it is a link), flushed and renamed over it, so the file holds either every value of the
// close or none. A key opened for writing holds a lock on the folder until it is closed, so two
// saves never interleave and the later one decides. Only a regular file of at most kMaxFileSize
// bytes is read; anything else in its place is moved aside before the file is written, and that
// is said on `notices`.
class RegFileHive : public RegistryApi {
 public:
  static constexpr std::size_t kMaxFileSize = 1024 * 1024;

  RegFileHive(std::optional<std::filesystem::path> file, std::ostream& notices);
  ~RegFileHive() override;

  std::optional<RegKey> openKey(RootKey root, std::string_view path,
                                std::uint32_t accessMask) override;
  std::optional<RegKey> createKey(RootKey root, std::string_view path) override;
  RegQuery queryValue(RegKey key, std::string_view name,
                      std::optional<std::span<std::uint8_t>> buffer) override;
  bool setValue(RegKey key, std::string_view name, RegType type,
                std::span<const std::uint8_t> data) override;
  bool closeKey(RegKey key) override;

 private:
  struct Impl;  // the keys open and the file's last read
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvelane::settings
