// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "orvelane/encoder/disc_loop.h"
#include "orvelane/encoder/film_job.h"
#include "orvelane/encoder/progress_report.h"

namespace orvelane::encoder {

// The disc loop's steps for real: ffmpeg's two passes with their progress shown, the files
// weighed by the film reader, hidden files renamed when whole and removed otherwise. Its passes
// may run from several threads at once; each film's ffmpeg then gets settings.threads.
class FfmpegSteps : public EncodeSteps {
 public:
  FfmpegSteps(std::string ffmpeg, EncodeSettings settings, ProgressReport& progress)
      : ffmpeg_(std::move(ffmpeg)), settings_(std::move(settings)), progress_(progress) {}

  std::optional<Stop> begin(Disc& disc) override;
  std::optional<Stop> encodeFilm(const Disc& disc, std::size_t film, const plan::FilmRate& rate,
                                 const EncodeTurn& turn) override;
  PassLog firstPassLog(const Disc& disc, std::size_t film) override;
  void abandon() override;
  std::variant<Weighed, Stop> weigh(const Disc& disc,
                                    std::span<const std::int64_t> creditsStarts) override;
  std::optional<Stop> keep(const Disc& disc) override;
  void discard(const Disc& disc) override;
  void say(const std::string& line) override;
  bool interrupted() const override;
  // What ffmpeg warned of in every pass that did not stop the encode, in one line; empty where
  // it said nothing.
  std::string warningsLine() const;

 private:
  std::string ffmpeg_;
  EncodeSettings settings_;
  ProgressReport& progress_;
  mutable std::mutex shared_;  // the progress and the warnings, which every job tells
  FfmpegWarnings firstPasses_, secondPasses_;
  std::atomic<bool> abandoned_ = false;
};

}  // namespace orvelane::encoder
