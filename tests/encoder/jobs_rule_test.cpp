// SPDX-License-Identifier: MIT
#include "orvelane/encoder/jobs_rule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "orvelane/encoder/film_jobs.h"

namespace orvelane::encoder {
namespace {

constexpr std::int64_t kGiB = std::int64_t(1) << 30;

TEST(DefaultJobs, ACoreForEachHalfMegapixelOfTheLargestPicture) {
  const std::optional<PictureSize> p360 = PictureSize{640, 360}, p720 = PictureSize{1280, 720},
                                   p1080 = PictureSize{1920, 1080}, dvd = PictureSize{720, 576};
  struct Row {
    const char* name;
    int cores;
    std::int64_t memory;
    std::vector<std::optional<PictureSize>> films;
    int jobs;
  };
  const Row rows[] = {
      {"one film alone", 15, 16 * kGiB, {p360}, 1},
      {"360p: a core each, no more than the films", 15, 16 * kGiB, {p360, p360, p360, p360}, 4},
      {"360p on two cores", 2, 16 * kGiB, {p360, p360, p360, p360}, 2},
      {"DVD: a core each", 4, 16 * kGiB, {dvd, dvd, dvd, dvd, dvd}, 4},
      {"720p: two cores each", 15, 16 * kGiB, {p720, p720, p720, p720}, 4},
      {"720p on five cores", 5, 16 * kGiB, {p720, p720, p720, p720}, 2},
      {"720p on two cores: one at a time", 2, 16 * kGiB, {p720, p720, p720, p720}, 1},
      {"1080p: four cores each", 15, 16 * kGiB, {p1080, p1080, p1080, p1080}, 3},
      {"the largest picture counts", 4, 16 * kGiB, {p360, p1080}, 1},
      {"an unknown picture is taken as 1080p", 8, 16 * kGiB, {p360, std::nullopt, p360}, 2},
      {"a GiB of memory each", 15, 2 * kGiB, {p360, p360, p360, p360}, 2},
      {"memory unknown", 15, 0, {p360, p360, p360}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(defaultJobs(row.cores, row.memory, row.films), row.jobs);
  }
}

TEST(ThreadsPerJob, AFairShareOfWhatX264TakesAlone) {
  EXPECT_EQ(threadsPerJob(15, 1), 0);  // x264's own choice
  EXPECT_EQ(threadsPerJob(15, 2), 11);
  EXPECT_EQ(threadsPerJob(15, 4), 6);
  EXPECT_EQ(threadsPerJob(5, 2), 4);
  EXPECT_EQ(threadsPerJob(2, 4), 1);
}

TEST(PictureSize, ReadFromFfmpegsStreamLine) {
  struct Row {
    const char* line;
    std::optional<PictureSize> size;
  };
  const Row rows[] = {
      {"  Stream #0:0: Video: h264 (High), yuv420p(progressive), 1280x720 [SAR 1:1 DAR 16:9], "
       "25 fps, 25 tbr, 1k tbn (default)",
       PictureSize{1280, 720}},
      {"  Stream #0:0[0x1011]: Video: h264 (High) (HDMV / 0x564D4448), yuv420p(tv, bt709, "
       "progressive), 1920x1080, 23.98 fps",
       PictureSize{1920, 1080}},
      {"  Stream #0:1(eng): Video: mpeg2video (Main), yuv420p(tv, top first), 720x576 [SAR 64:45 "
       "DAR 16:9], 25 fps",
       PictureSize{720, 576}},
      {"  Stream #0:1: Audio: aac (LC), 48000 Hz, stereo, fltp", std::nullopt},
      {"  Duration: 00:02:00.00, start: 0.000000, bitrate: 1280x720 kb/s", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const auto size = pictureSizeOf(row.line);
    ASSERT_EQ(size.has_value(), row.size.has_value());
    if (size) {
      EXPECT_EQ(size->width, row.size->width);
      EXPECT_EQ(size->height, row.size->height);
    }
  }
}

TEST(RunJobs, NeverMoreAtOnceThanAskedAndEveryJobOnce) {
  for (const int jobs : {1, 2, 3, 8}) {
    SCOPED_TRACE(jobs);
    std::atomic<int> running = 0, most = 0;
    std::vector<std::atomic<int>> ran(6);
    const auto stop =
        runJobs(ran.size(), jobs,
                [&](std::size_t i) -> std::optional<Stop> {
                  const int now = ++running;
                  for (int seen = most; seen < now && !most.compare_exchange_weak(seen, now);) {
                  }
                  ++ran[i];
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                  --running;
                  return std::nullopt;
                },
                {});
    EXPECT_FALSE(stop.has_value());
    EXPECT_LE(most, jobs);
    for (const auto& count : ran)
      EXPECT_EQ(count, 1);
  }
}

TEST(RunJobs, TheFirstStopEndsTheRestAndIsReturned) {
  std::atomic<bool> abandoned = false;
  std::atomic<int> started = 0;
  const auto stop = runJobs(
      10, 2,
      [&](std::size_t i) -> std::optional<Stop> {
        ++started;
        if (i == 1) return Stop{"film 2 failed"};
        // The others run until abandoned, as ffmpeg does until it is stopped.
        while (!abandoned)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return interruptedStop();
      },
      [&] { abandoned = true; });
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->message, "film 2 failed");
  EXPECT_TRUE(abandoned);
  EXPECT_EQ(started, 2);
}

}  // namespace
}  // namespace orvelane::encoder
