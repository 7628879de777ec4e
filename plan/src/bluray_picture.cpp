// SPDX-License-Identifier: MIT
#include "orvelane/plan/bluray_picture.h"

#include <array>
#include <optional>
#include <vector>

namespace orvelane::plan {

namespace {

// Fits a film to a frame size and rate from Blu-ray's H.264 table and tells in words what that
// changes. filmPictureOf gathers the film's size, pixel shape, rate and fields; blurayPictureFor
// tries the film's own rate through atRate, then half of it, then the nearest; placed works out
// the scaled picture inside the frame. Rates and shapes stay exact fractions, so they can be
// compared for equality. blurayPictureChange compares the film with the picture chosen.
struct Pair {
  int width;
  int height;
  std::int64_t rateNumerator;
  std::int64_t rateDenominator;
  bool interlaced;
  Rational rate() const { return Rational(rateNumerator, rateDenominator); }
  bool standardDefinition() const { return height < 720; }
};

// Blu-ray's pairs for H.264, smallest frame first at each rate: the players' table (the same
// facts as the clip information's video_format and frame_rate codes). 1440x1080 is 1920x1080's
// anamorphic frame, taken only for a film of that frame (HDV's).
constexpr std::array kPairs{
    Pair{720, 480, 30000, 1001, true},    Pair{720, 576, 25, 1, true},
    Pair{1280, 720, 24000, 1001, false},  Pair{1280, 720, 24, 1, false},
    Pair{1280, 720, 50, 1, false},        Pair{1280, 720, 60000, 1001, false},
    Pair{1440, 1080, 24000, 1001, false}, Pair{1440, 1080, 24, 1, false},
    Pair{1440, 1080, 25, 1, true},        Pair{1440, 1080, 30000, 1001, true},
    Pair{1920, 1080, 24000, 1001, false}, Pair{1920, 1080, 24, 1, false},
    Pair{1920, 1080, 25, 1, true},        Pair{1920, 1080, 30000, 1001, true},
};

// Halfway between 4:3 and 16:9 by ratio: a film wider is shown at 16:9.
const Rational kWideFrom(154, 100);

// Rounds to the nearest even number, odd ones up: 803 is halved to 401.5, rounded to 402 and
// doubled to 804.
int evenNearest(const Rational& value) {
  return static_cast<int>(floorOf(value / 2 + Rational(1, 2))) * 2;
}

// The shape as seen, pixel shape included: 720x576 with 16:15 pixels is 768/576, or 4:3. The
// height must not be zero, which blurayPictureFor sees to.
Rational displayAspect(const FilmPicture& film) {
  return Rational(film.width) * film.sampleAspect / film.height;
}

// The shape the whole frame is shown at, not its pixel count: 1440x1080 is 16:9 too. Only the 480
// and 576 line frames have a choice, and exactly 1.54 stays 4:3.
Rational frameShape(const Pair& pair, const Rational& filmAspect) {
  if (!pair.standardDefinition()) return Rational(16, 9);
  return filmAspect > kWideFrom ? Rational(16, 9) : Rational(4, 3);
}

BlurayPicture placed(const FilmPicture& film, const Pair& pair) {
  BlurayPicture picture;
  picture.width = pair.width;
  picture.height = pair.height;
  picture.framesPerSecond = pair.rate();
  const Rational aspect = displayAspect(film);
  const Rational shape = frameShape(pair, aspect);
  picture.wide = shape == Rational(16, 9);
  // One side fills the frame and the other shrinks by the ratio of the two shapes, which also
  // holds for frames without square pixels. With square pixels, 1920x804 stays 804 lines high in
  // 1920x1080; a 4:3 film in 1280x720 is 960 wide.
  if (aspect >= shape) {
    picture.pictureWidth = pair.width;
    picture.pictureHeight = std::min(pair.height, evenNearest(pair.height * shape / aspect));
  } else {
    picture.pictureHeight = pair.height;
    picture.pictureWidth = std::min(pair.width, evenNearest(pair.width * aspect / shape));
  }
  if (pair.interlaced) {
    picture.scan =
        film.interlaced ? BlurayPicture::Scan::Interlaced : BlurayPicture::Scan::FakeInterlaced;
    picture.topFieldFirst = film.topFieldFirst;
  }
  return picture;
}

bool holdsDetail(const FilmPicture& film, const BlurayPicture& picture) {
  return picture.pictureWidth >= film.width && picture.pictureHeight >= film.height;
}

bool takesFilm(const Pair& pair, const FilmPicture& film) {
  const bool anamorphicFrame = pair.width == 1440;
  return !anamorphicFrame || (film.width == 1440 && film.height == 1080);
}

// The pair at this rate nearest the film's frame.
std::optional<BlurayPicture> atRate(const FilmPicture& film, const Rational& rate) {
  std::optional<BlurayPicture> largest;
  // The first pair that loses no detail wins, so the table's order by size decides: a 4:3 film of
  // 720x576 at 24 takes 1280x720. When none is large enough, as for 3840x2160, the largest frame
  // is returned; a rate with no pair gives nothing.
  for (const Pair& pair : kPairs) {
    if (pair.rate() != rate || !takesFilm(pair, film)) continue;
    const BlurayPicture picture = placed(film, pair);
    if (holdsDetail(film, picture)) return picture;
    if (!largest || pair.width * pair.height > largest->width * largest->height) largest = picture;
  }
  return largest;
}

// How far apart two rates are, as a ratio of at least 1.
Rational apart(const Rational& a, const Rational& b) {
  // Both must be above zero, as one divides the other.
  return a > b ? a / b : b / a;
}

}  // namespace

FilmPicture filmPictureOf(const media::FilmFacts& facts) {
  FilmPicture film;
  if (facts.videoFrameRate && facts.videoFrameRate->denominator > 0)
    film.framesPerSecond =
        Rational(facts.videoFrameRate->numerator, facts.videoFrameRate->denominator);
  if (!facts.picture) return film;
  film.width = facts.picture->width;
  film.height = facts.picture->height;
  if (const auto& shape = facts.picture->sampleAspect;
      shape && shape->numerator > 0 && shape->denominator > 0)
    film.sampleAspect = Rational(shape->numerator, shape->denominator);
  using Fields = media::Picture::Fields;
  film.interlaced =
      facts.picture->fields == Fields::TopFirst || facts.picture->fields == Fields::BottomFirst;
  // Anything but bottom first counts as top first, progressive films too, since placed may put
  // them in an interlaced pair.
  film.topFieldFirst = facts.picture->fields != Fields::BottomFirst;
  return film;
}

FilmPicture filmPictureOf(const PlanFilm& film) {
  FilmPicture picture = filmPictureOf(film.read.facts);
  // Cropping changes the size but not the shape of a pixel, so sampleAspect stays and
  // displayAspect gives the cropped shape.
  if (const auto& crop = film.picture.crop) {
    picture.width = crop->width;
    picture.height = crop->height;
  }
  return picture;
}

std::variant<BlurayPicture, NoBlurayRate> blurayPictureFor(const FilmPicture& given,
                                                           bool rateChange) {
  FilmPicture film = given;
  // An unknown size is taken as 1920x1080 with square pixels, since displayAspect divides by the
  // height.
  if (film.width <= 0 || film.height <= 0) {
    film.width = 1920;
    film.height = 1080;
    film.sampleAspect = 1;
  }
  if (film.sampleAspect <= 0) film.sampleAspect = 1;
  const Rational rate = film.framesPerSecond;
  if (auto own = atRate(film, rate)) return *own;
  // 48 becomes 24 here; 60000/1001 was already found at its own rate, so it keeps every frame.
  if (auto half = atRate(film, rate / 2)) {
    half->rate = BlurayPicture::Rate::Halved;
    return *half;
  }
  // Nearest by ratio, not by difference: 39 goes to 50 (1.28) rather than 30000/1001 (1.30). A
  // rate of zero or less never reaches the division in apart and leaves the first pair's rate.
  Rational nearest = kPairs.front().rate();
  for (const Pair& pair : kPairs)
    if (rate > 0 && apart(pair.rate(), rate) < apart(nearest, rate)) nearest = pair.rate();
  if (!rateChange || rate <= 0) return NoBlurayRate{rate, nearest};
  // atRate finds a picture here because nearest comes from the table, where each rate has a pair
  // not 1440 wide, which takes any film. A rate added to the table must keep to that.
  BlurayPicture changed = *atRate(film, nearest);
  changed.rate = BlurayPicture::Rate::Changed;
  return changed;
}

std::string rateText(const Rational& framesPerSecond) {
  // Two decimals at most, the last zeros dropped: 24000/1001 is 23.976, as it is called.
  const auto thousandths =
      static_cast<std::int64_t>(floorOf(framesPerSecond * 1000 + Rational(1, 2)));
  std::string text = std::to_string(thousandths / 1000);
  std::string decimals = std::to_string(thousandths % 1000);
  // Without the zeros in front, 24.005 would read 24.5.
  decimals = std::string(3 - decimals.size(), '0') + decimals;
  while (!decimals.empty() && decimals.back() == '0')
    decimals.pop_back();
  return decimals.empty() ? text : text + "." + decimals;
}

std::string blurayPictureChange(const FilmPicture& film, const BlurayPicture& picture) {
  std::vector<std::string> why;
  const bool resized = film.width != picture.width || film.height != picture.height;
  if (resized) {
    std::string boxed = picture.pictureWidth < picture.width     ? ", pillarboxed"
                        : picture.pictureHeight < picture.height ? ", letterboxed"
                                                                 : "";
    why.push_back("scaled to " + std::to_string(picture.pictureWidth) + "x" +
                  std::to_string(picture.pictureHeight) + boxed +
                  " to keep its shape: Blu-ray's players take no " + std::to_string(film.width) +
                  "x" + std::to_string(film.height) + " frame");
  }
  if (picture.rate == BlurayPicture::Rate::Halved)
    why.push_back("every other frame kept: Blu-ray's players take no " +
                  rateText(film.framesPerSecond) + " frames a second");
  if (picture.rate == BlurayPicture::Rate::Changed)
    why.push_back(
        "frames repeated or dropped to that rate, as --frame-rate-change asks: "
        "Blu-ray's players take no " +
        rateText(film.framesPerSecond) + " frames a second");
  if (picture.scan == BlurayPicture::Scan::FakeInterlaced)
    why.push_back(
        "its progressive frames flagged interlaced (x264's fake-interlaced): Blu-ray "
        "takes " +
        rateText(picture.framesPerSecond) + " frames a second at " +
        std::to_string(picture.height) + " lines only interlaced");
  // Only 720 wide frames can be shown at either shape, so the shape is named just for them.
  if (picture.width == 720 && resized)
    why.push_back(std::string("shown at ") + (picture.wide ? "16:9" : "4:3"));
  if (why.empty()) return {};
  std::string text = std::to_string(film.width) + "x" + std::to_string(film.height) + " at " +
                     rateText(film.framesPerSecond) + " is made " + std::to_string(picture.width) +
                     "x" + std::to_string(picture.height) + " at " +
                     rateText(picture.framesPerSecond) +
                     (picture.scan == BlurayPicture::Scan::Progressive ? "" : " interlaced");
  for (std::size_t i = 0; i < why.size(); ++i)
    text += (i == 0 ? ", " : "; ") + why[i];
  return text;
}

}  // namespace orvelane::plan
