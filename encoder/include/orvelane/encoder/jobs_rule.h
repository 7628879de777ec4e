// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// How many films are encoded at once, and how many threads each one's x264 then gets.
namespace orvelane::encoder {

struct PictureSize {
  int width = 0;
  int height = 0;
};

// x264 keeps about a core busy per half megapixel of picture (measured in
// docs/notes/x264-miss.md): a film takes that many cores, rounded, at least one; as many films at
// once as the cores hold, at most one per GiB of memory (a 1080p x264 holds its lookahead), and
// no more than there are films. The largest picture counts; an unknown one is taken as 1080p.
int defaultJobs(int cores, std::int64_t memoryBytes,
                std::span<const std::optional<PictureSize>> films);

// Each of jobs x264s at once: its share of the threads x264 takes by itself (1.5 a core); 0, its
// own choice, for one job alone.
int threadsPerJob(int cores, int jobs);

// The picture size ffmpeg says the film's first video stream has ("Stream #0:0: Video: h264
// (High), yuv420p(progressive), 1280x720 [SAR 1:1 DAR 16:9], ..."), from one line it wrote.
std::optional<PictureSize> pictureSizeOf(const std::string& line);
// The same, as the ffmpeg at that path reads the film.
std::optional<PictureSize> probedPictureSize(const std::string& ffmpeg, const std::string& film);

}  // namespace orvelane::encoder
