// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

extern "C" {
#include <libavformat/avio.h>
}

namespace orvelane::media::plugin {

// The film's own bytes, read through the file libavformat opened (and so only a regular local
// file, through the file protocol), for the few facts libavformat does not pass on. The read
// position goes back to where libavformat left it.
class FilmBytes {
 public:
  explicit FilmBytes(AVIOContext& io) : io_(io), saved_(avio_tell(&io)) {}
  ~FilmBytes() { avio_seek(&io_, saved_, SEEK_SET); }
  FilmBytes(const FilmBytes&) = delete;
  FilmBytes& operator=(const FilmBytes&) = delete;

  // The next byte, or nothing at the end of the file or on an error.
  std::optional<std::uint8_t> get() {
    const int byte = avio_r8(&io_);
    if (avio_feof(&io_) || io_.error != 0) return std::nullopt;
    return static_cast<std::uint8_t>(byte);
  }
  bool read(void* to, std::uint64_t count) {
    if (count > static_cast<std::uint64_t>(INT32_MAX)) return false;
    return avio_read(&io_, static_cast<unsigned char*>(to), static_cast<int>(count)) ==
           static_cast<int>(count);
  }
  bool seek(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    return avio_seek(&io_, static_cast<std::int64_t>(offset), SEEK_SET) >= 0;
  }
  bool skip(std::uint64_t count) {
    const std::int64_t at = avio_tell(&io_);
    return at >= 0 && count <= static_cast<std::uint64_t>(INT64_MAX - at) &&
           seek(static_cast<std::uint64_t>(at) + count);
  }
  std::uint64_t tell() {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(avio_tell(&io_), 0));
  }
  // 0 where the size is not known.
  std::uint64_t size() {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(avio_size(&io_), 0));
  }

 private:
  AVIOContext& io_;
  std::int64_t saved_;
};

}  // namespace orvelane::media::plugin
