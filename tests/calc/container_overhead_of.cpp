// SPDX-License-Identifier: MIT
// container_overhead_of CONTAINER FILM VIDEO_BYTES MICROSECONDS [large]
// The container's own bytes that orvelane-calc --container counts for FILM's streams, as the film
// reader reads them, when its video is VIDEO_BYTES over MICROSECONDS: whole bytes on stdout.
// "large": as on a disc that holds files past 4 GiB.
#include <cstdio>
#include <string>
#include <variant>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/container_overhead.h"
#include "orvelane/plan/muxed_film.h"
#include "orvelane/plan/stream_map.h"

int main(int argc, char** argv) {
  using namespace orvelane;
  if (argc != 5 && argc != 6) {
    std::fputs("usage: container_overhead_of CONTAINER FILM VIDEO_BYTES MICROSECONDS [large]\n",
               stderr);
    return 2;
  }
  const auto container = plan::containerNamed(argv[1]);
  media::Wanted wanted;
  wanted.subtitles = true;
  const media::FilmReading reading = media::readFilm(argv[2], wanted);
  if (!container || !reading.facts) {
    std::fprintf(stderr, "%s\n", reading.error.c_str());
    return 1;
  }
  plan::FilmRead film{argv[2], *reading.facts, {}, {}};
  // Every audio and subtitle stream.
  const std::vector<std::string> words = film.facts.subtitles.empty()
                                             ? std::vector<std::string>{}
                                             : std::vector<std::string>{"a", "s"};
  film.kept = std::get<plan::KeptStreams>(
      plan::keptStreams(film.facts, std::get<plan::StreamMap>(plan::streamMap(words))));
  auto muxed = plan::muxedFilm(film, std::nullopt, {}, film.facts.runningSeconds.value_or(0));
  if (std::holds_alternative<plan::NoFrameRate>(muxed)) {
    std::fprintf(stderr, "%s: no video frame rate\n", argv[2]);
    return 1;
  }
  using boost::multiprecision::cpp_int;
  // Kbps = bytes * 8 / 1000 per second = bytes * 8000 / microseconds.
  const cpp_int microseconds(std::stoll(argv[4]));
  const plan::Rational videoKbps(cpp_int(std::stoll(argv[3])) * 8000, microseconds);
  const plan::Rational seconds(microseconds, 1'000'000);
  const bool large = argc == 6 && std::string(argv[5]) == "large";
  const plan::Rational bytes =
      plan::containerBytes(*container, std::get<plan::MuxedFilm>(muxed), videoKbps, large)
          .over(seconds);
  const cpp_int whole = numerator(bytes) / denominator(bytes) + 1;  // rounded up
  std::printf("%s\n", whole.str().c_str());
  return 0;
}
