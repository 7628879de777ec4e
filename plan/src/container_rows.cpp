// SPDX-License-Identifier: MIT
#include "orvelane/plan/container_row.h"

#include <array>

namespace orvelane::plan {

namespace {

using Words = std::string_view;

// Matroska takes nearly every audio codec; those it does not, such as Blu-ray's and DVD's PCM,
// ffmpeg's muxer names before a pass.
constexpr std::array<Words, 9> kMatroskaSubtitles{"subrip",
                                                  "ass",
                                                  "ssa",
                                                  "text",
                                                  "webvtt",
                                                  "dvd_subtitle",
                                                  "dvb_subtitle",
                                                  "hdmv_pgs_subtitle",
                                                  "hdmv_text_subtitle"};
constexpr std::array<Words, 9> kMp4Audio{"aac",  "ac3",  "eac3", "mp3", "mp2",
                                         "opus", "flac", "alac", "dts"};
constexpr std::array<Words, 1> kMp4Subtitles{"mov_text"};
constexpr std::array<Words, 7> kTsAudio{"aac", "ac3", "eac3", "mp2", "mp3", "dts", "opus"};
constexpr std::array<Words, 2> kTsSubtitles{"dvb_subtitle", "dvb_teletext"};
// Blu-ray's players take LPCM, AC-3, E-AC-3, DTS (DTS-HD is "dts" to ffmpeg) and TrueHD; only PGS
// of the subtitles.
constexpr std::array<Words, 5> kM2tsAudio{"pcm_bluray", "ac3", "eac3", "dts", "truehd"};
constexpr std::array<Words, 1> kM2tsSubtitles{"hdmv_pgs_subtitle"};
constexpr std::array<Words, 4> kVobAudio{"ac3", "mp2", "pcm_dvd", "dts"};
constexpr std::array<Words, 1> kVobSubtitles{"dvd_subtitle"};

// Sent at most 0.6 s ahead of its decode time: at 48 Mbit/s the muxer's default 0.7 s fills a
// player's buffer past the stream's own 30,000 kbit.
constexpr std::array<Words, 4> kM2tsMuxer{"-mpegts_m2ts_mode", "1", "-muxdelay", "0.6"};
constexpr std::array<Words, 2> kVobMuxer{"-packetsize", "2048"};
// Blu-ray's H.264: level 4.1, a keyframe every second at most, four slices.
constexpr std::array<Words, 4> kBlurayEncoder{"-level", "4.1", "-pix_fmt", "yuv420p"};
constexpr std::array<Words, 2> kDvdEncoder{"-bf", "2"};
// MPEG-2's non-linear quantiser scale reaches coarser steps (qmax 28 is its limit in ffmpeg), so
// busy pictures fit the 1,835 kbit buffer.
constexpr std::array<Words, 4> kDvdEncoderAfter{"-non_linear_quant", "1", "-qmax", "28"};

// DVD-Video's full frames: PAL first, which a film at 25 or 50 takes; NTSC for every other rate.
// Players show them at 4:3 or 16:9 only.
constexpr std::array kDvdPictures{PictureFormat{720, 576, 25, 1, 15, true},
                                  PictureFormat{720, 480, 30000, 1001, 18, true}};

const std::array kRows{
    ContainerRow{.container = Container::Matroska,
                 .name = "mkv",
                 .muxer = "matroska",
                 .encoder = VideoEncoder::X264,
                 .encoderName = "libx264",
                 .subtitleCodecs = kMatroskaSubtitles},
    ContainerRow{.container = Container::Mp4,
                 .name = "mp4",
                 .muxer = "mp4",
                 .encoder = VideoEncoder::X264,
                 .encoderName = "libx264",
                 .audioCodecs = kMp4Audio,
                 .subtitleCodecs = kMp4Subtitles},
    ContainerRow{.container = Container::Ts,
                 .name = "ts",
                 .muxer = "mpegts",
                 .encoder = VideoEncoder::X264,
                 .encoderName = "libx264",
                 .audioCodecs = kTsAudio,
                 .subtitleCodecs = kTsSubtitles},
    // A transport stream of 48 Mbit/s, its video at most 40; H.264 level 4.1's buffer as
    // Blu-ray holds it, 30,000 kbit.
    ContainerRow{
        .container = Container::M2ts,
        .name = "m2ts",
        .muxer = "mpegts",
        .muxerOptions = kM2tsMuxer,
        .muxedAtPlayersRate = true,
        .muxRateBelowCeilingKbps = 48,
        .dropsNullPackets = true,
        .encoder = VideoEncoder::X264,
        .encoderName = "libx264",
        .encoderOptionsAfter = kBlurayEncoder,
        // force-cfr: the H.264 timing of the frame rate, fixed_frame_rate_flag set.
        .x264Params = "bluray-compat=1:slices=4:keyint={keyint}:b-pyramid=strict:force-cfr=1",
        .audioCodecs = kM2tsAudio,
        .audioEncodedAs = "ac3",
        .audioMostKbps = 640,
        .subtitleCodecs = kM2tsSubtitles,
        .ceiling = FormatCeiling{40000, "Blu-ray", 48000, 30000}},
    // A program stream of 10.08 Mbit/s, its video at most 9.8, MPEG-2 MP@ML's buffer of
    // 1,835,008 bits. Its players take AC-3 of up to 448 kbit/s, to which other audio is encoded.
    ContainerRow{.container = Container::Vob,
                 .name = "vob",
                 .muxer = "dvd",
                 .muxerOptions = kVobMuxer,
                 .muxedAtPlayersRate = true,
                 .muxerRoomKbps = 415,
                 .encoder = VideoEncoder::Mpeg2,
                 .encoderName = "mpeg2video",
                 .encoderOptionsBefore = kDvdEncoder,
                 .encoderOptionsAfter = kDvdEncoderAfter,
                 .audioCodecs = kVobAudio,
                 .audioEncodedAs = "ac3",
                 .audioMostKbps = 448,
                 .subtitleCodecs = kVobSubtitles,
                 .pictures = kDvdPictures,
                 .ceiling = FormatCeiling{9800, "DVD-Video", 10080, 1835}},
};

}  // namespace

const ContainerRow& rowOf(Container container) {
  for (const ContainerRow& row : kRows)
    if (row.container == container) return row;
  return kRows.front();
}

std::span<const ContainerRow> containerRows() {
  return kRows;
}

std::optional<Container> containerNamed(std::string_view name) {
  for (const ContainerRow& row : containerRows())
    if (row.name == name) return row.container;
  return std::nullopt;
}

std::string_view nameOf(Container container) {
  return rowOf(container).name;
}

std::string containerNames() {
  std::string names;
  for (const ContainerRow& row : containerRows())
    names += (names.empty() ? "" : ", ") + std::string(row.name);
  return names;
}

std::span<const Container> containers() {
  static constexpr std::array kAll{Container::Matroska, Container::Mp4, Container::Ts,
                                   Container::M2ts, Container::Vob};
  return kAll;
}

std::optional<FormatCeiling> ceilingOf(Container container) {
  return rowOf(container).ceiling;
}

}  // namespace orvelane::plan
