// SPDX-License-Identifier: MIT
#include "orvelane/encoder/picture_choice.h"

#include <gtest/gtest.h>

#include "orvelane/encoder/ffmpeg_commands.h"

namespace orvelane::encoder {
namespace {

using Crop = plan::PicturePlan::Crop;
using plan::FrameSize;

TEST(PictureChoice, OptionWordsAreReadWhole) {
  EXPECT_EQ(frameSizeNamed("1280x720"), (FrameSize{1280, 720}));
  for (const char* bad : {"1280x", "x720", "1280*720", "1280x720x1", "8x8", "-16x16", "99999x16"})
    EXPECT_EQ(frameSizeNamed(bad), std::nullopt) << bad;
  EXPECT_EQ(cropNamed("1920:800:0:140"), (Crop{1920, 800, 0, 140}));
  for (const char* bad : {"1920:800:0", "1920:800:0:-1", "8:8:0:0", "a:b:c:d", "1920:800:0:140:1"})
    EXPECT_EQ(cropNamed(bad), std::nullopt) << bad;
}

TEST(PictureChoice, CropdetectsLastRectangleAndTheBordersThatStay) {
  const std::vector<std::string> lines{
      "[Parsed_cropdetect_1 @ 0x1] x1:0 x2:1919 y1:140 y2:939 w:1920 h:800 x:0 y:140 pts:1 "
      "t:0.04 crop=1920:800:0:140",
      "[Parsed_cropdetect_1 @ 0x1] x1:0 x2:1919 y1:138 y2:941 w:1920 h:804 x:0 y:138 pts:2 "
      "t:0.08 crop=1920:804:0:138",
      "[out#0/null @ 0x2] video:1kB audio:0kB"};
  EXPECT_EQ(cropOfLines(lines), (Crop{1920, 804, 0, 138}));
  EXPECT_EQ(cropOfLines(std::span(lines).subspan(2)), std::nullopt);

  const FrameSize hd{1920, 1080};
  struct Row {
    const char* name;
    std::vector<std::optional<Crop>> samples;
    std::optional<Crop> crop;
  };
  const Row rows[] = {
      {"the same bars in each",
       {Crop{1920, 800, 0, 140}, Crop{1920, 800, 0, 140}},
       Crop{1920, 800, 0, 140}},
      // A brighter scene reaches a few rows further: the union keeps every sample's picture.
      {"within a few rows: their union",
       {Crop{1920, 800, 0, 140}, Crop{1920, 804, 0, 138}, std::nullopt},
       Crop{1920, 804, 0, 138}},
      {"a dark scene that found less is not steady",
       {Crop{1920, 800, 0, 140}, Crop{1200, 600, 300, 240}},
       std::nullopt},
      {"a black sample says nothing",
       {Crop{1920, 800, 0, 140}, Crop{-1920, -1080, 0, 0}},
       Crop{1920, 800, 0, 140}},
      {"the whole frame is no crop", {Crop{1920, 1080, 0, 0}}, std::nullopt},
      {"none found", {std::nullopt}, std::nullopt},
      {"odd sides made even, outward", {Crop{1917, 801, 1, 139}}, Crop{1918, 802, 0, 138}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(steadyCrop(row.samples, hd), row.crop);
  }
}

TEST(PictureChoice, InterlacedOnlyWhereIdetIsDecisive) {
  const std::vector<std::string> lines{
      "[Parsed_idet_0 @ 0x1] Single frame detection: TFF: 40 BFF: 0 Progressive: 0 "
      "Undetermined: 10",
      "[Parsed_idet_0 @ 0x1] Multi frame detection: TFF:    48 BFF:     1 Progressive:     1 "
      "Undetermined:     0",
      "[Parsed_idet_0 @ 0x3] Multi frame detection: TFF:    50 BFF:     0 Progressive:     0 "
      "Undetermined:     2"};
  const FieldCounts counts = fieldCountsOfLines(lines);
  EXPECT_EQ(counts.topFirst, 98);
  EXPECT_EQ(counts.bottomFirst, 1);
  EXPECT_EQ(counts.progressive, 1);
  EXPECT_EQ(counts.undetermined, 2);
  EXPECT_TRUE(decisivelyInterlaced(counts));
  // A sharp scrolling test card: most frames look combed, but not decisively.
  EXPECT_FALSE(decisivelyInterlaced({90, 0, 6, 0}));
  EXPECT_FALSE(decisivelyInterlaced({20, 0, 0, 100})) << "too few frames told apart";
  EXPECT_FALSE(decisivelyInterlaced({}));
}

TEST(PictureChoice, SsimIsTheWholeComparisons) {
  const std::vector<std::string> lines{
      "[Parsed_ssim_4 @ 0x5] SSIM Y:0.880153 (9.213742) U:0.817786 (7.394194) V:0.837359 "
      "(7.887702) All:0.862627 (8.620971)",
      "[out#0/null @ 0x6] video:1kB"};
  EXPECT_NEAR(*ssimOfLines(lines), 0.862627, 1e-9);
  EXPECT_EQ(ssimOfLines(std::span(lines).subspan(1)), std::nullopt);
}

TEST(PictureChoice, CandidatesKeepTheDisplayAspect) {
  const plan::Rational film(24000, 1001);
  EXPECT_EQ(
      candidateSizes(plan::Container::Matroska, {1920, 1080}, std::nullopt, film),
      (std::vector<FrameSize>{{1920, 1080}, {1600, 904}, {1280, 720}, {960, 544}, {640, 360}}));
  // Anamorphic 720x576 shown 16:9: the ladder at 1024 wide's shape, in square pixels.
  const auto wide = candidateSizes(plan::Container::Mp4, {720, 576}, media::Fraction{64, 45}, film);
  ASSERT_GE(wide.size(), 3U);
  EXPECT_EQ(wide[0], (FrameSize{720, 576}));
  for (std::size_t i = 1; i < wide.size(); ++i) {
    EXPECT_EQ(wide[i].width % 16, 0);
    EXPECT_EQ(wide[i].height % 8, 0);
    EXPECT_NEAR(static_cast<double>(wide[i].width) / wide[i].height, 16.0 / 9, 0.05);
  }
  EXPECT_EQ(candidateSizes(plan::Container::Vob, {1920, 1080}, std::nullopt, film),
            (std::vector<FrameSize>{{720, 480}, {352, 480}}));
  EXPECT_EQ(candidateSizes(plan::Container::Vob, {1920, 1080}, std::nullopt, plan::Rational(25)),
            (std::vector<FrameSize>{{720, 576}, {352, 576}}));
  EXPECT_EQ(candidateSizes(plan::Container::M2ts, {1920, 1080}, std::nullopt, film),
            (std::vector<FrameSize>{{1920, 1080}}));
  EXPECT_TRUE(candidateSizes(plan::Container::Matroska, {0, 0}, std::nullopt, film).empty());
}

TEST(PictureChoice, SamplesFitATenthOfTheEncode) {
  const std::vector<FrameSize> sizes{{1920, 1080}, {1280, 720}, {640, 360}};
  // Two passes over two hours at 1080p against two passes and a measure of each size.
  const double budget = sampleBudgetSeconds(7200, {1920, 1080}, sizes);
  const double cost = budget * ((2 + 1.5) + (2 * 4.0 / 9 + 1.5) + (2 * 1.0 / 9 + 1.5));
  EXPECT_NEAR(cost, 0.1 * 2 * 7200, 1e-6);
  const std::vector<Sample> samples = samplesOver(7200, budget);
  ASSERT_EQ(samples.size(), 8U);
  double total = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    total += samples[i].seconds;
    // Each in the middle of its eighth of the film.
    EXPECT_NEAR(samples[i].startSeconds + samples[i].seconds / 2, 7200.0 / 8 * (i + 0.5), 1e-6);
  }
  EXPECT_NEAR(total, budget, 1e-6);
  EXPECT_TRUE(samplesOver(5, sampleBudgetSeconds(5, {1920, 1080}, sizes)).empty())
      << "a film of a few seconds has no room for a sample";
  EXPECT_TRUE(samplesOver(0, 10).empty());
}

TEST(PictureChoice, TheBestMeasuredSizeIsChosen) {
  using plan::Rational;
  const MeasuredSize sizes[] = {{{1920, 1080}, Rational(6, 1000), 0.819},
                                {{1280, 720}, Rational(13, 1000), 0.865},
                                {{960, 540}, Rational(24, 1000), 0.856}};
  EXPECT_EQ(bestMeasured(sizes), 1U);
  const MeasuredSize unmeasured[] = {{{1920, 1080}, Rational(1), std::nullopt},
                                     {{1280, 720}, Rational(2), std::nullopt}};
  EXPECT_EQ(bestMeasured(unmeasured), 0U) << "none measured: the source's";
  const MeasuredSize tied[] = {{{1920, 1080}, Rational(1), 0.9}, {{1280, 720}, Rational(2), 0.9}};
  EXPECT_EQ(bestMeasured(tied), 0U) << "a tie keeps the larger";
}

TEST(PictureChoice, FiltersComeInTheirOrder) {
  EncodeJob job;
  job.film = "film.mkv";
  job.framesPerSecond = plan::Rational(25);
  EXPECT_EQ(videoFilters(job), "");
  job.picture.deinterlace = true;
  job.picture.crop = Crop{1920, 800, 0, 140};
  job.picture.scale = FrameSize{1280, 536};
  EXPECT_EQ(videoFilters(job), "bwdif=mode=send_frame,crop=1920:800:0:140,scale=1280:536,setsar=1");
  // A DVD's half frame, kept interlaced: each field scaled apart, coded as fields.
  EncodeJob dvd;
  dvd.container = plan::Container::Vob;
  dvd.framesPerSecond = plan::Rational(25);
  dvd.picture.keepInterlaced = true;
  dvd.picture.topFieldFirst = false;
  dvd.picture.scale = FrameSize{352, 576};
  const std::string filters = videoFilters(dvd);
  EXPECT_EQ(filters.rfind("fps=25,scale=w='if(", 0), 0U) << filters;
  EXPECT_NE(filters.find(":interl=1,pad=352:576:"), std::string::npos) << filters;
  const auto arguments = videoEncoderArguments(dvd, plan::Rational(4000));
  const std::vector<std::string> fields{"-flags", "+ilme+ildct", "-top", "0"};
  EXPECT_NE(std::search(arguments.begin(), arguments.end(), fields.begin(), fields.end()),
            arguments.end());
}

}  // namespace
}  // namespace orvelane::encoder
