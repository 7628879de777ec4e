// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What the encoder was asked for, as the file says it: x264 writes its settings, "bitrate="
// among them, as text in an SEI message of the first picture. A transport stream's packets may
// cut that text apart, so their payloads are joined stream by stream before it is looked for.
namespace orvelane::plan {

// The first bytes of a file are enough: the SEI comes with the first picture.
inline constexpr std::size_t kAskedBitrateBytes = std::size_t{4} << 20;

// The whole Kbps in x264's settings ("rc=2pass" or "rc=abr" and "bitrate=N"), where the bytes
// hold them; none for a constant-quality encode or any other encoder.
std::optional<std::int64_t> x264AskedKbps(std::span<const std::uint8_t> bytes);

// The same, of a file's first kAskedBitrateBytes; none where it cannot be read.
std::optional<std::int64_t> askedKbpsOfFile(const std::string& path);

}  // namespace orvelane::plan
