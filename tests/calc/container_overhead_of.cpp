// SPDX-License-Identifier: MIT
// container_overhead_of CONTAINER FILM VIDEO_BYTES MICROSECONDS
// The overhead orvelane-calc --container takes for FILM's streams, as the film reader reads them,
// when its video is VIDEO_BYTES over MICROSECONDS: whole Kbps on stdout.
#include <cstdio>
#include <string>
#include <variant>

#include "container_overhead.h"
#include "muxed_film.h"
#include "orvelane/media/film_reader.h"
#include "stream_map.h"

int main(int argc, char** argv) {
  using namespace orvelane;
  if (argc != 5) {
    std::fputs("usage: container_overhead_of CONTAINER FILM VIDEO_BYTES MICROSECONDS\n", stderr);
    return 2;
  }
  const auto container = calc::containerNamed(argv[1]);
  const media::FilmReading reading = media::readFilm(argv[2]);
  if (!container || !reading.facts) {
    std::fprintf(stderr, "%s\n", reading.error.c_str());
    return 1;
  }
  calc::FilmRead film{argv[2], *reading.facts, {}, {}};
  auto kept = calc::keptStreams(film.path, film.facts, {});
  if (const auto* problem = std::get_if<std::string>(&kept)) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  film.kept = std::get<calc::KeptStreams>(kept);
  auto muxed = calc::muxedFilm(film, {}, film.facts.runningSeconds.value_or(0));
  if (const auto* problem = std::get_if<std::string>(&muxed)) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  // Kbps = bytes * 8 / 1000 per second = bytes * 8000 / microseconds.
  const calc::Rational videoKbps(boost::multiprecision::cpp_int(std::stoll(argv[3])) * 8000,
                                 boost::multiprecision::cpp_int(std::stoll(argv[4])));
  const calc::MuxedFilm& one = std::get<calc::MuxedFilm>(muxed);
  std::printf("%lld\n", static_cast<long long>(calc::overheadKbps(*container, std::span(&one, 1),
                                                                  videoKbps, /*largeFile=*/false)));
  return 0;
}
