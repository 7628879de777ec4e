// SPDX-License-Identifier: MIT
// bluray_check FOLDER: reads a BDMV folder with libbluray, as software players do, and prints
// what it finds, one fact a line, for the test to check:
//   disc first_play=1 top_menu=1 hdmv_titles=N
//   playlist P duration_ticks T clips C chapters K
//   clip P.I id 00001 video V audio A pg G in_ticks I out_ticks O
//   video P.I.J coding 0x1b format F rate R aspect S pid P
//   audio P.I.J coding 0x81 format F rate R lang L pid P
//   chapter P.K start_ticks S seek_ticks T seek_byte B
//   play title N / play playlist P   (the disc played from its First Playback, in order)
// Each title is named by its playlist's number, since libbluray lists them in the folder's
// order. Ticks are 90 kHz. Exits 1 when libbluray cannot open the folder or a title.
#include <libbluray/bluray.h>

#include <cinttypes>
#include <cstdio>
#include <vector>

namespace {

void printStreams(const char* kind, unsigned title, unsigned clip,
                  const BLURAY_STREAM_INFO* streams, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    const BLURAY_STREAM_INFO& s = streams[i];
    std::printf("%s %u.%u.%u coding 0x%02x format %u rate %u", kind, title, clip, i + 1,
                s.coding_type, s.format, s.rate);
    if (kind[0] == 'v') {
      std::printf(" aspect %u", s.aspect);
    } else {
      std::printf(" lang %.3s", reinterpret_cast<const char*>(s.lang));
    }
    std::printf(" pid 0x%04x\n", s.pid);
  }
}

// Plays the disc as a player would, from its First Playback, reading the streams through, and
// prints each title and playlist it enters; stops when a title comes round again.
void playThrough(const char* folder, unsigned titles) {
  BLURAY* bd = bd_open(folder, nullptr);
  if (bd == nullptr || !bd_play(bd)) {
    std::printf("play failed\n");
    if (bd != nullptr) bd_close(bd);
    return;
  }
  std::vector<unsigned char> buffer(std::size_t{6144} * 64);
  std::vector<bool> seen(titles + 2, false);
  BD_EVENT event;
  for (long reads = 0; reads < 100000; ++reads) {
    const int got = bd_read_ext(bd, buffer.data(), static_cast<int>(buffer.size()), &event);
    if (got < 0) break;
    while (event.event != BD_EVENT_NONE) {
      if (event.event == BD_EVENT_TITLE) {
        std::printf("play title %u\n", event.param);
        if (event.param <= titles + 1 && seen[event.param]) {
          bd_close(bd);
          return;
        }
        if (event.param <= titles + 1) seen[event.param] = true;
      } else if (event.event == BD_EVENT_PLAYLIST) {
        std::printf("play playlist %u\n", event.param);
      } else if (event.event == BD_EVENT_ERROR) {
        std::printf("play error %u\n", event.param);
        bd_close(bd);
        return;
      }
      if (!bd_get_event(bd, &event)) break;
    }
  }
  std::printf("play ended\n");
  bd_close(bd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bluray_check FOLDER\n");
    return 2;
  }
  BLURAY* bd = bd_open(argv[1], nullptr);
  if (bd == nullptr) {
    std::fprintf(stderr, "bluray_check: libbluray cannot open %s\n", argv[1]);
    return 1;
  }
  const BLURAY_DISC_INFO* disc = bd_get_disc_info(bd);
  std::printf("disc bluray=%d first_play=%d top_menu=%d hdmv_titles=%u\n", disc->bluray_detected,
              disc->first_play_supported, disc->top_menu_supported, disc->num_hdmv_titles);
  const uint32_t titles = bd_get_titles(bd, TITLES_ALL, 0);
  std::printf("titles %u\n", titles);
  for (uint32_t t = 0; t < titles; ++t) {
    BLURAY_TITLE_INFO* info = bd_get_title_info(bd, t, 0);
    if (info == nullptr) {
      std::fprintf(stderr, "bluray_check: no title info for title %u\n", t + 1);
      return 1;
    }
    const unsigned name = info->playlist;
    std::printf("playlist %u duration_ticks %" PRIu64 " clips %u chapters %u\n", name,
                info->duration, info->clip_count, info->chapter_count);
    for (uint32_t c = 0; c < info->clip_count; ++c) {
      const BLURAY_CLIP_INFO& clip = info->clips[c];
      std::printf("clip %u.%u id %.5s video %u audio %u pg %u in_ticks %" PRIu64
                  " out_ticks %" PRIu64 "\n",
                  name, c + 1, clip.clip_id, clip.video_stream_count, clip.audio_stream_count,
                  clip.pg_stream_count, clip.in_time, clip.out_time);
      printStreams("video", name, c + 1, clip.video_streams, clip.video_stream_count);
      printStreams("audio", name, c + 1, clip.audio_streams, clip.audio_stream_count);
      printStreams("pg", name, c + 1, clip.pg_streams, clip.pg_stream_count);
    }
    if (!bd_select_title(bd, t)) {
      std::fprintf(stderr, "bluray_check: title %u cannot be selected\n", t + 1);
      return 1;
    }
    for (uint32_t k = 0; k < info->chapter_count; ++k) {
      const int64_t at = bd_seek_chapter(bd, k);
      const uint64_t time = bd_tell_time(bd);
      std::printf("chapter %u.%u start_ticks %" PRIu64 " seek_ticks %" PRIu64 " seek_byte %" PRId64
                  "\n",
                  name, k + 1, info->chapters[k].start, time, at);
    }
    bd_free_title_info(info);
  }
  bd_close(bd);
  playThrough(argv[1], titles);
  return 0;
}
