// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/numbers.h"
#include "orvelane/plan/planned_disc.h"

// The frame size and rate a film is encoded at for a Blu-ray: its players take only a few pairs
// (1920x1080 and 1440x1080 at 23.976 or 24 progressive, at 25 or 29.97 interlaced; 1280x720 at
// 23.976, 24, 50 or 59.94; 720x576 at 25 and 720x480 at 29.97, interlaced, shown at 4:3 or 16:9).
namespace orvelane::plan {

// The film's picture as its header states it.
struct FilmPicture {
  int width = 0;  // 0: unknown, taken as 1920x1080
  int height = 0;
  Rational sampleAspect = 1;  // its pixels' shape
  Rational framesPerSecond;
  bool interlaced = false;  // its fields, as the header states them
  bool topFieldFirst = true;
};

// The picture of a film as read: its frame, pixels' shape, fields and rate.
FilmPicture filmPictureOf(const media::FilmFacts& facts);
// A planned film's: the picture it is cropped to, where its plan crops it.
FilmPicture filmPictureOf(const PlanFilm& film);

struct BlurayPicture {
  int width = 0;  // the frame's
  int height = 0;
  Rational framesPerSecond;
  // Interlaced pairs: a progressive film is encoded as progressive frames flagged interlaced
  // (x264's fake-interlaced), an interlaced one as its fields.
  enum class Scan { Progressive, Interlaced, FakeInterlaced } scan = Scan::Progressive;
  bool topFieldFirst = true;
  bool wide = true;  // shown at 16:9, else 4:3 (720x576 and 720x480 only)
  // The film scaled whole into the frame, its display aspect kept; the rest is black.
  int pictureWidth = 0;
  int pictureHeight = 0;
  // How the rate was reached: the film's own, every other frame of it, or a change asked for
  // (frames repeated or dropped; the running time and the sound stay as they are).
  enum class Rate { Own, Halved, Changed } rate = Rate::Own;
};

// No Blu-ray rate is the film's or half of it: the nearest, which a rate change would take.
struct NoBlurayRate {
  Rational framesPerSecond;
  Rational nearest;
};

// The pair nearest the film: its rate (or half of it), at the smallest frame that holds the
// picture without losing detail, else the largest. Without rateChange, a film at another rate is
// refused.
std::variant<BlurayPicture, NoBlurayRate> blurayPictureFor(const FilmPicture& film,
                                                           bool rateChange);

// "23.976", "25", "59.94": a rate as the summary says it.
std::string rateText(const Rational& framesPerSecond);

// What was changed of the film and why, for the summary; empty where nothing was.
std::string blurayPictureChange(const FilmPicture& film, const BlurayPicture& picture);

}  // namespace orvelane::plan
