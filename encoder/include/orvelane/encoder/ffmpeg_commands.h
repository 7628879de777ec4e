// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "orvelane/plan/audio_encoding.h"
#include "orvelane/plan/bits_per_pixel.h"
#include "orvelane/plan/bluray_picture.h"
#include "orvelane/plan/byte_plan.h"
#include "orvelane/plan/container_row.h"
#include "orvelane/plan/film_rate.h"
#include "orvelane/plan/picture_plan.h"

// The ffmpeg command lines of one film's two passes: x264 for every container but a DVD's, which
// takes MPEG-2 at a DVD frame size and rate; the kept streams copied, but the audio tracks that
// are encoded anew.
namespace orvelane::encoder {

// A kept audio track encoded anew: the source's stream, and which of the output's audio it is.
struct EncodedTrack {
  int streamIndex = 0;
  std::size_t outputAudio = 0;
  plan::AudioEncoding encoding;
};

struct EncodeJob {
  std::string film;
  std::vector<int> keptStreams;  // the source's stream indexes, in the film's order
  std::vector<EncodedTrack> encodedAudio;
  std::size_t audioTracks = 0;  // kept; each not encoded is copied
  plan::Container container = plan::Container::Matroska;
  plan::Rational framesPerSecond;  // the film's
  // For a Blu-ray: the frame size, rate and scan its players take, chosen for the film.
  std::optional<plan::BlurayPicture> bluray;
  std::string preset = "medium";  // x264's
  int threads = 0;                // the encoder's; 0: its own choice, by the cores
  std::optional<plan::PlayerLimit> limit;
  std::string passLog;  // the prefix of the pass logs
  std::string output;
  plan::PicturePlan picture;  // cropped, deinterlaced or scaled before it is encoded
};

// The frame size and rate a film is encoded at, where its container's players take only some.
using plan::pictureFor;
// The frame rate the film is encoded at, which the plan counts the packets of.
plan::Rational encodedFrameRate(plan::Container container,
                                const plan::Rational& filmFramesPerSecond);

// The filters the picture goes through before the encoder: its crop, its deinterlacing, its
// scale and a disc format's frame and rate; empty where none.
std::string videoFilters(const EncodeJob& job);
// The video encoder's own options, from -c:v to the rate control, at kbps and without zones.
std::vector<std::string> videoEncoderArguments(const EncodeJob& job, const plan::Rational& kbps);

// pass 1 or 2; the first word is "ffmpeg". With progress, ffmpeg writes it to its stdout.
std::vector<std::string> passArguments(const EncodeJob& job, const plan::FilmRate& rate, int pass,
                                       bool progress);

// The kept streams that are copied, in the film's order.
std::vector<int> copiedStreams(const EncodeJob& job);

// The copied streams alone, copied into the container without a packet: ffmpeg's muxer says
// whether it takes their codecs before a pass is spent on the film.
std::vector<std::string> copyCheckArguments(const EncodeJob& job);

// As a POSIX shell reads them back.
std::string shellQuoted(std::span<const std::string> words);

}  // namespace orvelane::encoder
