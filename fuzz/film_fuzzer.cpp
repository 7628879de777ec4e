// SPDX-License-Identifier: MIT
// The film reader's whole read of a film, from the fuzzer's bytes in memory: the containers
// libavformat opens for it, the Matroska info and MP4 fragments read through the same bytes, the
// stated figures and the timeline. Nothing may crash or hang, and what it gives must be figures
// a program can take.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "film_figures.h"
#include "film_file.h"
#include "orvelane/media/plugin_interface.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

using namespace orvelane::media::plugin;

// Larger inputs are passed over: a few films' worth of packets shows every rule.
constexpr std::size_t kMostBytes = 1 << 20;
// A read is stopped, as a user's Ctrl-C would stop it, once it has taken this long.
constexpr auto kMostTime = std::chrono::seconds(5);

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "film fuzzer: %s\n", what);
  std::abort();
}

// The bytes as a file: read and seek within them, and their size.
struct Memory {
  const std::uint8_t* data;
  std::int64_t size;
  std::int64_t at = 0;

  static int read(void* self, std::uint8_t* to, int count) {
    auto& memory = *static_cast<Memory*>(self);
    const std::int64_t left = memory.size - memory.at;
    if (left <= 0) return AVERROR_EOF;
    const auto taken = static_cast<int>(std::min<std::int64_t>(left, count));
    std::memcpy(to, memory.data + memory.at, static_cast<std::size_t>(taken));
    memory.at += taken;
    return taken;
  }
  static std::int64_t seek(void* self, std::int64_t offset, int whence) {
    auto& memory = *static_cast<Memory*>(self);
    std::int64_t to = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE:
        return memory.size;
      case SEEK_SET:
        to = offset;
        break;
      case SEEK_CUR:
        to = memory.at + offset;
        break;
      case SEEK_END:
        to = memory.size + offset;
        break;
      default:
        return AVERROR(EINVAL);
    }
    if (to < 0 || to > memory.size) return AVERROR(EINVAL);
    return memory.at = to;
  }
};

struct Clock {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  static int stop(void* self, double done) {
    check(done >= 0 && done <= 1, "progress outside 0 to 1");
    return std::chrono::steady_clock::now() - static_cast<Clock*>(self)->start > kMostTime;
  }
};

void checkStreams(const orvelane_media_audio* streams, std::uint32_t count) {
  check(count <= ORVELANE_MEDIA_MOST_AUDIO_STREAMS, "more streams than the facts hold");
  for (std::uint32_t i = 0; i < count; ++i) {
    check(
        streams[i].bits_per_second >= 0 && streams[i].bits_per_second <= ORVELANE_MEDIA_MOST_FIGURE,
        "a bitrate beyond 18 digits, or below 0");
    check(streams[i].bytes >= -1 && streams[i].packets >= -1, "a count below 0");
  }
}

const bool quiet = [] {
  av_log_set_level(AV_LOG_QUIET);
  return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMostBytes) return 0;
  Memory memory{data, static_cast<std::int64_t>(size)};
  constexpr int kBufferSize = 4096;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  AVIOContext* io =
      avio_alloc_context(buffer, kBufferSize, 0, &memory, &Memory::read, nullptr, &Memory::seek);
  check(io != nullptr, "no memory for the I/O context");
  Clock clock;
  Cancellation cancellation(&Clock::stop, &clock);
  orvelane_media_facts facts{};
  facts.size = sizeof facts;
  {
    FilmFile film(*io, cancellation);
    readFilmFacts(
        film,
        ORVELANE_MEDIA_WANT_DURATION | ORVELANE_MEDIA_WANT_AUDIO | ORVELANE_MEDIA_WANT_SUBTITLES,
        cancellation, facts);
  }
  av_freep(&io->buffer);
  avio_context_free(&io);

  check(facts.outcome >= ORVELANE_MEDIA_READ && facts.outcome <= ORVELANE_MEDIA_NO_PACKETS,
        "an outcome the interface does not know");
  check(std::memchr(facts.detail, '\0', sizeof facts.detail) != nullptr &&
            std::memchr(facts.container, '\0', sizeof facts.container) != nullptr,
        "a text without its end");
  if (facts.outcome != ORVELANE_MEDIA_READ) return 0;
  check(facts.duration_us >= 0, "a running time below 0");
  check(facts.stated_duration_us == 0 || facts.stated_duration_us > facts.duration_us,
        "a stated running time that is no longer than the one read");
  checkStreams(facts.audio, facts.audio_count);
  checkStreams(facts.subtitles, facts.subtitle_count);
  check(facts.unidentified_count <= ORVELANE_MEDIA_MOST_AUDIO_STREAMS, "too many unidentified");
  check((facts.video_frame_rate_num > 0) == (facts.video_frame_rate_den > 0), "half a frame rate");
  return 0;
}
