// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/plan/bluray_picture.h"

namespace orvelane::plan {
namespace {

using Scan = BlurayPicture::Scan;
using Rate = BlurayPicture::Rate;

// Checks which Blu-ray frame size, rate and scan a film is given, and how the change is put into
// words. blurayPictureFor returns either a picture or a NoBlurayRate that names the nearest rate,
// and its second argument says whether moving to that rate is allowed. blurayPictureChange then
// compares the film with the chosen picture to write the summary. Rates are exact fractions, as
// 24000/1001 and 24 are different rates here.
const Rational k23976(24000, 1001);
const Rational k2997(30000, 1001);
const Rational k5994(60000, 1001);

FilmPicture film(int width, int height, Rational rate, Rational sampleAspect = 1,
                 bool interlaced = false) {
  return FilmPicture{width, height, sampleAspect, rate, interlaced, true};
}

TEST(BlurayPicture, EachFilmTakesTheNearestPairAtItsOwnRate) {
  struct Row {
    const char* name;
    FilmPicture film;
    int width, height;
    Rational rate;
    Scan scan;
    int pictureWidth, pictureHeight;
    bool wide;
    Rate how;
  };
  // Shape is judged by the displayed aspect, not the stored size. The PAL frame shows 720 x 16/15
  // = 768 by 576, which is 4:3, so wide is false; HDV shows 1440 x 4/3 = 1920 by 1080, which is
  // 16:9. With square pixels 1440x1080 is 4:3 and gets bars at the sides of a 1920 frame.
  // FakeInterlaced marks a progressive film at a size and rate taken only as interlaced, while a
  // film already in fields stays Interlaced.
  const Row rows[] = {
      {"scope 1080p letterboxed", film(1920, 800, k23976), 1920, 1080, k23976, Scan::Progressive,
       1920, 800, true, Rate::Own},
      {"720p at 23.976 as it is", film(1280, 720, k23976), 1280, 720, k23976, Scan::Progressive,
       1280, 720, true, Rate::Own},
      {"720p at 25: 720p has no 25, 1080i keeps its detail", film(1280, 720, 25), 1920, 1080,
       Rational(25), Scan::FakeInterlaced, 1920, 1080, true, Rate::Own},
      {"a small 16:9 film at 25 to 576i, shown wide", film(640, 360, 25), 720, 576, Rational(25),
       Scan::FakeInterlaced, 720, 576, true, Rate::Own},
      {"a small 4:3 film at 29.97 to 480i, shown at 4:3", film(640, 480, k2997), 720, 480, k2997,
       Scan::FakeInterlaced, 720, 480, false, Rate::Own},
      {"a PAL DVD's 4:3 frame stays", film(720, 576, 25, Rational(16, 15)), 720, 576, Rational(25),
       Scan::FakeInterlaced, 720, 576, false, Rate::Own},
      {"HDV's interlaced 1440x1080 stays, as fields", film(1440, 1080, 25, Rational(4, 3), true),
       1440, 1080, Rational(25), Scan::Interlaced, 1440, 1080, true, Rate::Own},
      {"square 1440x1080 (4:3) pillarboxed in 1080p", film(1440, 1080, 24), 1920, 1080,
       Rational(24), Scan::Progressive, 1440, 1080, true, Rate::Own},
      {"1080p at 50: only 720p takes 50", film(1920, 1080, 50), 1280, 720, Rational(50),
       Scan::Progressive, 1280, 720, true, Rate::Own},
      {"1080p at 59.94 to 720p", film(1920, 1080, k5994), 1280, 720, k5994, Scan::Progressive, 1280,
       720, true, Rate::Own},
      {"48 halved to 24", film(1920, 1080, 48), 1920, 1080, Rational(24), Scan::Progressive, 1920,
       1080, true, Rate::Halved},
      {"2.39:1 at 720p letterboxed", film(1280, 536, 24), 1280, 720, Rational(24),
       Scan::Progressive, 1280, 536, true, Rate::Own},
      {"size unknown taken as 1080", film(0, 0, 24), 1920, 1080, Rational(24), Scan::Progressive,
       1920, 1080, true, Rate::Own},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // No rate change is allowed, yet 48 still becomes 24: halving counts as Halved, not as
    // Changed.
    const auto chosen = blurayPictureFor(row.film, false);
    // std::get throws on the other alternative, so the test stops here first.
    ASSERT_TRUE(std::holds_alternative<BlurayPicture>(chosen));
    const BlurayPicture& picture = std::get<BlurayPicture>(chosen);
    EXPECT_EQ(picture.width, row.width);
    EXPECT_EQ(picture.height, row.height);
    EXPECT_EQ(picture.framesPerSecond, row.rate);
    EXPECT_EQ(picture.scan, row.scan);
    // The picture's own size inside the frame: for scope film 1920x800 within 1920x1080, the rest
    // being bars.
    EXPECT_EQ(picture.pictureWidth, row.pictureWidth);
    EXPECT_EQ(picture.pictureHeight, row.pictureHeight);
    EXPECT_EQ(picture.wide, row.wide);
    EXPECT_EQ(picture.rate, row.how);
  }
}

TEST(BlurayPicture, ARateNoPairTakesIsRefusedUnlessAChangeIsAsked) {
  struct Row {
    const char* name;
    FilmPicture film;
    Rational nearest;
    int width, height;
    Scan scan;
  };
  // The size is chosen for the new rate, not the old one. 60 becomes 59.94, which 720p takes as
  // progressive, while 1080 lines at 29.97 are flagged interlaced. The 640x360 film at 15 goes to
  // 720p at 23.976, where the same size at 25 went to 576 lines.
  const Row rows[] = {
      {"30 exactly", film(1920, 1080, 30), k2997, 1920, 1080, Scan::FakeInterlaced},
      {"60 exactly", film(1280, 720, 60), k5994, 1280, 720, Scan::Progressive},
      {"15", film(640, 360, 15), k23976, 1280, 720, Scan::Progressive},
      {"12.5", film(720, 576, Rational(25, 2)), k23976, 1280, 720, Scan::Progressive},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto refused = blurayPictureFor(row.film, false);
    ASSERT_TRUE(std::holds_alternative<NoBlurayRate>(refused));
    EXPECT_EQ(std::get<NoBlurayRate>(refused).nearest, row.nearest);
    // The refusal carries the film's own rate beside the nearest, so a message can name both.
    EXPECT_EQ(std::get<NoBlurayRate>(refused).framesPerSecond, row.film.framesPerSecond);
    // The same film with the change allowed must land on the rate the refusal named.
    const auto changed = blurayPictureFor(row.film, true);
    ASSERT_TRUE(std::holds_alternative<BlurayPicture>(changed));
    const BlurayPicture& picture = std::get<BlurayPicture>(changed);
    EXPECT_EQ(picture.framesPerSecond, row.nearest);
    EXPECT_EQ(picture.rate, Rate::Changed);
    EXPECT_EQ(picture.width, row.width);
    EXPECT_EQ(picture.height, row.height);
    EXPECT_EQ(picture.scan, row.scan);
  }
}

TEST(BlurayPicture, TheSummarySaysWhatWasChangedAndWhy) {
  const FilmPicture scope = film(1920, 800, k23976);
  // The text has up to three parts: the new frame and rate, how the shape is kept, and why the
  // players need it. The interlaced flag adds its own reason, as the 25 fps film below shows.
  EXPECT_EQ(blurayPictureChange(scope, std::get<BlurayPicture>(blurayPictureFor(scope, false))),
            "1920x800 at 23.976 is made 1920x1080 at 23.976, scaled to 1920x800, letterboxed to "
            "keep its shape: Blu-ray's players take no 1920x800 frame");
  const FilmPicture pal = film(1280, 720, 25);
  EXPECT_EQ(blurayPictureChange(pal, std::get<BlurayPicture>(blurayPictureFor(pal, false))),
            "1280x720 at 25 is made 1920x1080 at 25 interlaced, scaled to 1920x1080 to keep its "
            "shape: Blu-ray's players take no 1280x720 frame; its progressive frames flagged "
            "interlaced (x264's fake-interlaced): Blu-ray takes 25 frames a second at 1080 lines "
            "only interlaced");
  const FilmPicture thirty = film(1920, 1080, 30);
  // Only the part that names the option and the refused rate is looked for, so other wording may
  // change freely.
  EXPECT_NE(blurayPictureChange(thirty, std::get<BlurayPicture>(blurayPictureFor(thirty, true)))
                .find("as --frame-rate-change asks: Blu-ray's players take no 30 frames"),
            std::string::npos);
  const FilmPicture kept = film(1280, 720, 24);
  // A film that already fits gives an empty text.
  EXPECT_EQ(blurayPictureChange(kept, std::get<BlurayPicture>(blurayPictureFor(kept, false))), "");
  // 60000/1001 is 59.94006, written without the further digits; a whole rate has no decimal point.
  EXPECT_EQ(rateText(k5994), "59.94");
  EXPECT_EQ(rateText(Rational(25)), "25");
}

}  // namespace
}  // namespace orvelane::plan
