// SPDX-License-Identifier: MIT
// container_overhead_of CONTAINER FILM VIDEO_BYTES MICROSECONDS
// The overhead orvelane-calc --container takes for FILM's streams, as the film reader reads them,
// when its video is VIDEO_BYTES over MICROSECONDS: whole Kbps on stdout.
#include <cstdio>
#include <string>
#include <variant>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/container_overhead.h"
#include "orvelane/plan/muxed_film.h"
#include "orvelane/plan/stream_map.h"

int main(int argc, char** argv) {
  using namespace orvelane;
  if (argc != 5) {
    std::fputs("usage: container_overhead_of CONTAINER FILM VIDEO_BYTES MICROSECONDS\n", stderr);
    return 2;
  }
  const auto container = plan::containerNamed(argv[1]);
  const media::FilmReading reading = media::readFilm(argv[2]);
  if (!container || !reading.facts) {
    std::fprintf(stderr, "%s\n", reading.error.c_str());
    return 1;
  }
  plan::FilmRead film{argv[2], *reading.facts, {}, {}};
  // Every audio stream, as a plan keeps them by default: no choice to miss.
  film.kept = std::get<plan::KeptStreams>(plan::keptStreams(film.facts, {}));
  auto muxed = plan::muxedFilm(film, {}, film.facts.runningSeconds.value_or(0));
  if (std::holds_alternative<plan::NoFrameRate>(muxed)) {
    std::fprintf(stderr, "%s: no video frame rate\n", argv[2]);
    return 1;
  }
  // Kbps = bytes * 8 / 1000 per second = bytes * 8000 / microseconds.
  const plan::Rational videoKbps(boost::multiprecision::cpp_int(std::stoll(argv[3])) * 8000,
                                 boost::multiprecision::cpp_int(std::stoll(argv[4])));
  const plan::MuxedFilm& one = std::get<plan::MuxedFilm>(muxed);
  std::printf("%lld\n", static_cast<long long>(plan::overheadKbps(*container, std::span(&one, 1),
                                                                  videoKbps, /*largeFile=*/false)));
  return 0;
}
