// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvelane::settings {

// UTF-16LE bytes as UTF-8; nothing for an odd byte count or an unpaired surrogate.
std::optional<std::string> utf16leToUtf8(std::string_view bytes);
// UTF-8 as UTF-16LE bytes; a byte that starts no valid sequence, and an encoded surrogate or
// code point past U+10FFFF, becomes U+FFFD.
std::string utf8ToUtf16le(std::string_view text);

}  // namespace orvelane::settings
