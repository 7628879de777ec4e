// SPDX-License-Identifier: MIT
#include "orvelane/plan/weighing.h"

namespace orvelane::plan {

std::optional<FileNotWeighed> weighEncodedFiles(std::vector<EncodedFile>& files,
                                                const media::Progress& progress,
                                                std::span<const std::int64_t> splitMicroseconds) {
  std::vector<std::string> paths;
  for (const EncodedFile& file : files)
    paths.push_back(file.path);
  media::Wanted wanted;
  wanted.weigh = true;
  std::vector<media::FilmReading> readings;
  if (splitMicroseconds.empty()) {
    readings = media::readFilms(paths, wanted, progress);
  } else {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      wanted.videoSplitMicroseconds = i < splitMicroseconds.size() ? splitMicroseconds[i] : 0;
      readings.push_back(media::readFilm(paths[i], wanted, progress));
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const media::FilmReading& reading = readings[i];
    if (!reading.facts) return FileNotWeighed{files[i].path, reading.error, {}};
    files[i].weight = reading.facts->weight;
    files[i].spanMicroseconds = reading.facts->spanMicroseconds.value_or(0);
    if (!files[i].weight) {
      return FileNotWeighed{files[i].path,
                            {},
                            reading.facts->durationProblem.empty()
                                ? reading.facts->audioProblem
                                : reading.facts->durationProblem};
    }
  }
  return std::nullopt;
}

}  // namespace orvelane::plan
