// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>

#include "orvelane/plan/container_row.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/numbers.h"
#include "orvelane/plan/picture_plan.h"

// What each pixel of a frame gets of the video bitrate, at the size and rate the film is encoded
// at: what says whether the bytes make a clean picture at that size.
namespace orvelane::plan {

// The frame size and rate a container's players take for a film of this rate: the first whose
// rate is the film's or half of it, else the last. None: the film's own.
const PictureFormat* pictureFor(const ContainerRow& row, const Rational& filmFramesPerSecond);

// The source's frame, or its crop where one is planned; 0 by 0 where the film has no picture.
FrameSize sourceSize(const PlanFilm& film);
// The size a film's picture is encoded at: its plan's scale; else a disc format's frame; else
// the source's (cropped). 0 by 0 where the film has no picture of known size.
FrameSize encodedSize(const PlanFilm& film, std::optional<Container> container);
// The rate it is encoded at: a disc format's, else the film's; 0 where it has none.
Rational encodedFramesPerSecond(const PlanFilm& film, std::optional<Container> container);

// Bits a pixel of each frame: kbps * 1000 / (width * height * framesPerSecond); none where
// the size or the rate is unknown.
std::optional<Rational> bitsPerPixel(const Rational& videoKbps, FrameSize size,
                                     const Rational& framesPerSecond);

// Below this, the codec's picture shows its blocks and smears. x264: 0.07, the low-motion figure
// of the Kush gauge (Amerasinghe, "H.264 for the rest of us", Adobe, 2008: Kbps = pixels a frame
// x frames a second x motion 1, 2 or 4 x 0.07 / 1000), the most quoted rule for H.264 bitrates;
// the gauge's lowest figure, so that only a plan short of even it is warned of. MPEG-2: twice
// that, 0.14, as H.264 needs about half MPEG-2's bitrate for the same picture (Wiegand, Sullivan,
// Bjøntegaard and Luthra, "Overview of the H.264/AVC Video Coding Standard", IEEE Transactions on
// Circuits and Systems for Video Technology 13(7), 2003).
Rational cleanPictureBitsPerPixel(VideoEncoder encoder);

// One film's pixels at its plan's bitrate.
struct FilmPixels {
  FrameSize size;
  Rational framesPerSecond;
  Rational bitsPerPixel;
  Rational clean;  // the codec's figure for a clean picture
  bool belowClean() const { return bitsPerPixel < clean; }
};

// Each film's, in order; none for a film without a known picture or rate. Without a container,
// the encoder is taken to be x264, the encoder's own.
std::vector<std::optional<FilmPixels>> filmPixels(std::span<const PlanFilm> films,
                                                  const DiscPlan& plan,
                                                  std::optional<Container> container);

}  // namespace orvelane::plan
