// SPDX-License-Identifier: MIT
#include "read_failure.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "film_bytes.h"
#include "packet_reading.h"

extern "C" {
#include <libavutil/avstring.h>
}

namespace orvelane::media::plugin {

namespace {

std::string clockText(std::int64_t us) {
  const std::int64_t seconds = std::max<std::int64_t>(us, 0) / kMicroseconds;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// Whether a WavPack block that starts its stream again (its first sample 0) follows `from`:
// another file joined on with cat, which libavformat takes for damage.
bool anotherWavPackFollows(FilmFile& film, std::int64_t from) {
  FilmBytes file(film.io());
  constexpr std::size_t kChunk = 64 * 1024;
  std::array<unsigned char, kChunk + 24> bytes{};
  for (auto at = static_cast<std::uint64_t>(std::max<std::int64_t>(from, 0)); at < file.size();
       at += kChunk) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), file.size() - at));
    if (!file.seek(at) || !file.read(bytes.data(), count)) return false;
    for (std::size_t i = 0; i + 24 <= count; ++i) {
      const bool header =
          bytes[i] == 'w' && bytes[i + 1] == 'v' && bytes[i + 2] == 'p' && bytes[i + 3] == 'k';
      // The block's first sample: 32 bits from byte 16, and 8 more at byte 10.
      if (header && bytes[i + 10] == 0 && bytes[i + 16] == 0 && bytes[i + 17] == 0 &&
          bytes[i + 18] == 0 && bytes[i + 19] == 0)
        return true;
    }
  }
  return false;
}

}  // namespace

std::string readFailureText(FilmFile& film, int code, std::int64_t readToUs) {
  const std::string theirs = " (" + errorText(code) + ")";
  const std::string where = readToUs != kEarliest ? clockText(readToUs) : "its start";
  const char* container = film.format().iformat->name;
  if (film.isChained() && code == AVERROR_PATCHWELCOME) {
    return "it is Ogg files joined one after another whose streams change (a frame rate, a sample "
           "rate or a stream of their own), which cannot be read past the first, at " +
           where + theirs;
  }
  if (av_match_list(container, "wv", ',') > 0 && code == AVERROR_INVALIDDATA) {
    const std::int64_t at = avio_tell(&film.io());
    // From the block header that could not be read.
    if (anotherWavPackFollows(film, at - 32)) {
      return "it is WavPack files joined one after another, which cannot be read past the first, "
             "at " +
             where + theirs;
    }
    return "the WavPack file cannot be read past " + where + theirs;
  }
  return "the file cannot be read to its end" + theirs;
}

}  // namespace orvelane::media::plugin
