// SPDX-License-Identifier: MIT
#include "orvelane/encoder/film_job.h"

#include <algorithm>

namespace orvelane::encoder {

EncodeJob jobFor(const plan::PlanFilm& film, const Disc& disc, const OutputFile& file,
                 const EncodeSettings& settings, bool dryRun) {
  EncodeJob job;
  job.film = film.read.path;
  if (film.read.kept) {
    const plan::KeptStreams& kept = *film.read.kept;
    job.audioTracks = kept.audio.size();
    for (std::size_t track = 0; track < kept.audio.size(); ++track) {
      job.keptStreams.push_back(kept.audio[track].streamIndex);
      if (track < kept.audioEncodings.size() && kept.audioEncodings[track])
        job.encodedAudio.push_back(
            {kept.audio[track].streamIndex, track, *kept.audioEncodings[track]});
    }
    for (const media::AudioStream& stream : film.read.kept->subtitles)
      job.keptStreams.push_back(stream.streamIndex);
    std::ranges::sort(job.keptStreams);
  }
  job.container = settings.container;
  const auto& rate = *film.read.facts.videoFrameRate;
  job.framesPerSecond = plan::Rational(rate.numerator, rate.denominator);
  job.preset = settings.preset;
  if (settings.container == plan::Container::M2ts) {
    const auto chosen = plan::blurayPictureFor(plan::filmPictureOf(film), settings.frameRateChange);
    if (const auto* picture = std::get_if<plan::BlurayPicture>(&chosen)) job.bluray = *picture;
  }
  if (!dryRun) job.threads = settings.threads;
  if (disc.plan.bytes) job.limit = disc.plan.bytes->limit;
  job.passLog =
      pathText(dryRun ? file.final.parent_path() / ("." + pathText(file.final.stem()) + "-pass")
                      : file.passLog);
  job.output = pathText(dryRun ? file.final : file.temporary);
  job.picture = film.picture;
  return job;
}

}  // namespace orvelane::encoder
