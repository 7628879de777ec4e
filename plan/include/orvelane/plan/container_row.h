// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "orvelane/plan/numbers.h"

// Every fact about a container that the plan, the stream checks and the encoder's commands read,
// one row each, as FFmpeg describes a muxer once: adding a container is adding a row.
namespace orvelane::plan {

// What a film is muxed into, as ffmpeg and mkvmerge write each.
enum class Container { Matroska, Mp4, Ts, M2ts, Vob };

// --container names: mkv, mp4, ts, m2ts, vob.
std::optional<Container> containerNamed(std::string_view name);
std::string_view nameOf(Container container);
std::string containerNames();
// Every container, in the order of their names.
std::span<const Container> containers();

// What a disc format's players read, where the container is one's: the fastest video, the
// fastest multiplex (the video, every other stream and the container's own bytes, counted as the
// file holds them), and the video buffer an encoder must keep to.
struct FormatCeiling {
  std::int64_t videoKbps = 0;
  std::string_view format;
  std::int64_t multiplexKbps = 0;
  std::int64_t bufferKbit = 0;
};

enum class VideoEncoder { X264, Mpeg2 };

// A frame size and rate a disc format takes, and the frames from one keyframe to the next.
struct PictureFormat {
  int width = 0;
  int height = 0;
  std::int64_t rateNumerator = 0;
  std::int64_t rateDenominator = 1;
  int keyframeFrames = 0;
  // Its pixels are shown at 4:3 or 16:9, whichever is nearer the film's shape: a film of another
  // shape is boxed, letterboxed or pillarboxed, rather than stretched.
  bool shownAsStandardOrWide = false;
  Rational rate() const { return Rational(rateNumerator, rateDenominator); }
};

struct ContainerRow {
  Container container = Container::Matroska;
  std::string_view name{};  // --container's name, and the files' extension
  // ffmpeg's muxer and what it is told after -f; a format with a multiplex ceiling is muxed at it.
  std::string_view muxer{};
  std::span<const std::string_view> muxerOptions{};
  bool muxedAtPlayersRate = false;  // -muxrate, from the ceiling's multiplex
  // -muxrate this much under the ceiling's multiplex: a stream at exactly the rate carries, in
  // some one-second windows, one packet more than the rate, as its packets arrive whole.
  std::int64_t muxRateBelowCeilingKbps = 0;
  // Of the ceiling's multiplex, what the video's -maxrate leaves unused: ffmpeg's DVD muxer
  // needs it to catch up with a burst of pictures and still send each pack before its decode time.
  std::int64_t muxerRoomKbps = 0;
  // An M2TS at its players' rate is padded to it with null packets; they are taken out after
  // the mux (the arrival stamps keep the clock), so the file holds what it carries.
  bool dropsNullPackets = false;
  // The -muxrate the row's muxer is given.
  std::int64_t muxRateKbps() const {
    return ceiling ? ceiling->multiplexKbps - muxRateBelowCeilingKbps : 0;
  }
  VideoEncoder encoder = VideoEncoder::X264;
  std::string_view encoderName{};  // ffmpeg's
  // The encoder's own settings for the format, in ffmpeg's words, before the bitrate and after.
  std::span<const std::string_view> encoderOptionsBefore{};
  std::span<const std::string_view> encoderOptionsAfter{};
  // x264's settings for the format; "{keyint}" stands for one second's frames.
  std::string_view x264Params{};
  // What the muxer takes by copy: none listed takes every codec of the kind.
  std::optional<std::span<const std::string_view>> audioCodecs{};
  // ffmpeg's encoder for an audio track whose codec the muxer does not take, and the most its
  // players take of it; none: such a track is refused.
  std::string_view audioEncodedAs{};
  std::int64_t audioMostKbps = 0;
  std::span<const std::string_view> subtitleCodecs{};
  // The frame sizes and rates its players take; none: the film's own.
  std::span<const PictureFormat> pictures{};
  std::optional<FormatCeiling> ceiling{};  // what its disc format's players read
};

const ContainerRow& rowOf(Container container);
// The row's ceiling, where its format's players have one.
std::optional<FormatCeiling> ceilingOf(Container container);
std::span<const ContainerRow> containerRows();

}  // namespace orvelane::plan
