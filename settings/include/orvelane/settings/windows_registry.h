// SPDX-License-Identifier: MIT
#pragma once

#include "orvelane/registry_api.h"

namespace orvelane::settings {

// The real Windows registry, through its narrow (ANSI) functions, one call per operation.
class WindowsRegistry : public RegistryApi {
 public:
  std::optional<RegKey> openKey(RootKey root, std::string_view path,
                                std::uint32_t accessMask) override;
  std::optional<RegKey> createKey(RootKey root, std::string_view path) override;
  RegQuery queryValue(RegKey key, std::string_view name,
                      std::optional<std::span<std::uint8_t>> buffer) override;
  bool setValue(RegKey key, std::string_view name, RegType type,
                std::span<const std::uint8_t> data) override;
  bool closeKey(RegKey key) override;
};

}  // namespace orvelane::settings
