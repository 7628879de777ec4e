// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>

#include "orvelane/plan/bits_per_pixel.h"
#include "orvelane/report/picture_report.h"

namespace orvelane::plan {
namespace {

// Checks the measure of bits spent on each pixel, from the bare division up to the texts that
// report it. A film's encoded size and frame rate come from its picture plan and the container,
// the plan gives the bitrate, and the quotient is held against what the codec needs for a clean
// picture. Films without a known size or rate have no figure, and a zero given to filmOf leaves
// that fact unset to make one.
PlanFilm filmOf(int width, int height, std::int64_t rate, std::int64_t per = 1) {
  PlanFilm film;
  film.read.path = "film.mkv";
  if (width > 0) film.read.facts.picture = media::Picture{width, height, std::nullopt, {}};
  if (rate > 0) film.read.facts.videoFrameRate = media::Fraction{rate, per};
  return film;
}

DiscPlan planAt(std::int64_t kbps) {
  DiscPlan plan;
  plan.result.kbps = Extended(kbps);
  return plan;
}

TEST(BitsPerPixel, IsTheBitrateOverThePixelsOfEachSecond) {
  // 1000 Kbps at 1920x1080, 24 fps: 1e6 / 49 766 400.
  EXPECT_EQ(bitsPerPixel(Rational(1000), {1920, 1080}, Rational(24)),
            Rational(1'000'000, 1920 * 1080 * 24));
  // Zero pixels or zero frames a second would divide by zero, so the answer is empty.
  EXPECT_EQ(bitsPerPixel(Rational(1000), {0, 0}, Rational(24)), std::nullopt);
  EXPECT_EQ(bitsPerPixel(Rational(1000), {640, 360}, Rational(0)), std::nullopt);
}

TEST(BitsPerPixel, CountsTheSizeAndRateTheFilmIsEncodedAt) {
  struct Row {
    const char* name;
    std::optional<Container> container;
    PicturePlan picture;
    FrameSize size;
    Rational rate;
  };
  // The crop takes 140 lines off the top and as many off the bottom, since 140 + 800 + 140 = 1080.
  // Where a scaled size is given it replaces the cropped one. Neither touches the frame rate; only
  // the DVD rows change that.
  const Row rows[] = {
      {"the source's own", Container::Matroska, {}, {1920, 1080}, Rational(24000, 1001)},
      {"no container: the source's", std::nullopt, {}, {1920, 1080}, Rational(24000, 1001)},
      {"cropped",
       Container::Mp4,
       {PicturePlan::Crop{1920, 800, 0, 140}, false, false, true, std::nullopt},
       {1920, 800},
       Rational(24000, 1001)},
      {"scaled after the crop",
       Container::Matroska,
       {PicturePlan::Crop{1920, 800, 0, 140}, false, false, true, FrameSize{1280, 534}},
       {1280, 534},
       Rational(24000, 1001)},
      // A DVD's frame and rate, whatever the source's: NTSC for 23.976.
      {"a DVD's frame", Container::Vob, {}, {720, 480}, Rational(30000, 1001)},
      {"a DVD's half frame",
       Container::Vob,
       {std::nullopt, false, true, true, FrameSize{352, 480}},
       {352, 480},
       Rational(30000, 1001)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PlanFilm film = filmOf(1920, 1080, 24000, 1001);
    film.picture = row.picture;
    EXPECT_EQ(encodedSize(film, row.container), row.size);
    EXPECT_EQ(encodedFramesPerSecond(film, row.container), row.rate);
  }
}

TEST(BitsPerPixel, EachFilmAgainstItsCodecsCleanPicture) {
  const PlanFilm films[] = {filmOf(1920, 1080, 24), filmOf(320, 240, 25), filmOf(0, 0, 0)};
  // 2000 Kbps: 0.040 a pixel at 1080p24, below x264's 0.07; 1.04 at 320x240, well above.
  const auto pixels = filmPixels(films, planAt(2000), Container::Matroska);
  // The result keeps one entry for each film, in order, with an empty one for the film without a
  // picture, so indexes match those of films.
  ASSERT_EQ(pixels.size(), 3U);
  ASSERT_TRUE(pixels[0] && pixels[1]);
  EXPECT_TRUE(pixels[0]->belowClean());
  EXPECT_FALSE(pixels[1]->belowClean());
  EXPECT_FALSE(pixels[2]) << "a film without a picture has no bits a pixel";
  EXPECT_EQ(pixels[0]->clean, cleanPictureBitsPerPixel(VideoEncoder::X264));
  // MPEG-2 needs more: a DVD at 3000 Kbps is 0.29 a pixel, above its 0.14; at 1000, below.
  EXPECT_GT(cleanPictureBitsPerPixel(VideoEncoder::Mpeg2),
            cleanPictureBitsPerPixel(VideoEncoder::X264));
  // The same film passes or fails by bitrate alone here: 1000 Kbps is about 0.097 a pixel in a
  // DVD's frame, under the 0.14 for MPEG-2.
  EXPECT_FALSE(filmPixels(films, planAt(3000), Container::Vob)[0]->belowClean());
  EXPECT_TRUE(filmPixels(films, planAt(1000), Container::Vob)[0]->belowClean());

  // Only the first film is named: the second is above the threshold and the third has no figure to
  // judge.
  const std::string warning = report::pixelsWarning("orvelane-calc", films, pixels);
  EXPECT_EQ(warning,
            "orvelane-calc: film.mkv: 1920x1080 at 24 fps, 0.0402 bits a pixel, below the 0.0700 "
            "its codec needs for a clean picture; a smaller size would look better\n");
  std::ostringstream explained;
  // The decimal mark is passed in and applies to this text; the warning above is written with a
  // point.
  report::explainPixels(explained, pixels, U',');
  EXPECT_EQ(
      explained.str(),
      "Picture 1:        1920x1080 at 24 fps, 0,0402 bits a pixel (below the 0,0700 its codec "
      "needs for a clean picture)\n"
      "Picture 2:        320x240 at 25 fps, 1,0417 bits a pixel (at or above the 0,0700 its "
      "codec needs for a clean picture)\n"
      "Picture 3:        no video of known size and rate\n");
  std::ostringstream json;
  // The fragment starts with a comma because it continues an object already begun. Its numbers
  // need a point to be valid JSON.
  report::jsonPixels(json, pixels[0]);
  EXPECT_EQ(json.str(),
            ",\"picture\":{\"width\":1920,\"height\":1080,\"framesPerSecond\":\"24\","
            "\"bitsPerPixel\":0.0402,\"cleanBitsPerPixel\":0.0700}");
}

}  // namespace
}  // namespace orvelane::plan
