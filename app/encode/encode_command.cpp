// SPDX-License-Identifier: MIT
#include "encode_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <variant>

#include "calc_options.h"
#include "encode_help.h"
#include "ffmpeg_commands.h"
#include "ffmpeg_process.h"
#include "film_reading.h"
#include "option_checks.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/split.h"
#include "output_files.h"
#include "output_text.h"
#include "plan_messages.h"
#include "progress_report.h"
#include "report_parts.h"
#include "stream_fit.h"
#include "warnings.h"

namespace orvelane::encode {

namespace {

using plan::Rational;

// The least share of the disc an encode is taken at; below it the second pass is run again.
constexpr int kFillBandPercent = 99;
constexpr int kMostCorrections = 3;

struct Stop {
  Stop(std::string text, int exitStatus = 1, std::vector<std::string> lines = {})
      : message(std::move(text)), status(exitStatus), detail(std::move(lines)) {}
  std::string message;
  int status;
  std::vector<std::string> detail;  // lines shown under it: what ffmpeg said last
};

void writeOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int said(const Stop& stop) {
  std::string text = "orvelane-encode: " + calc::oneLine(stop.message) + "\n";
  for (const std::string& line : stop.detail) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    text += "  " + calc::oneLine(line) + "\n";
  }
  if (stop.status == 2) text += "Try 'orvelane-encode --help'.\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return stop.status;
}

// The share of the disc the files take, in percent to two places.
std::string fillText(const plan::EncodeCheck& check) {
  return calc::fixed(plan::Wide(check.bytes) * 100 / plan::Wide(check.discBytes), 2);
}

std::string extensionOf(plan::Container container) {
  return std::string(plan::nameOf(container));
}

// What is needed before any film is read: ffmpeg, and the encoder the container takes.
std::variant<std::string, Stop> findFfmpeg(plan::Container container) {
  const auto ffmpeg = findOnPath("ffmpeg");
  if (!ffmpeg) return Stop{"ffmpeg is not on PATH: install it (Debian: apt install ffmpeg)"};
  const FfmpegRun encoders = runFfmpeg(*ffmpeg, {"ffmpeg", "-hide_banner", "-encoders"});
  const char* encoder = container == plan::Container::Vob ? "mpeg2video" : "libx264";
  if (encoders.out.find(std::string(" ") + encoder + " ") == std::string::npos)
    return Stop{*ffmpeg + " has no " + encoder + " encoder, which " + extensionOf(container) +
                " is encoded with"};
  return *ffmpeg;
}

// One disc: its films, their plan and where their files go.
struct Disc {
  std::span<const plan::PlanFilm> films;
  plan::DiscPlan plan;
  std::filesystem::path folder;
  std::vector<OutputFile> files;
};

EncodeJob jobFor(const plan::PlanFilm& film, const Disc& disc, const OutputFile& file,
                 const calc::Options& options, plan::Container container, bool dryRun) {
  EncodeJob job;
  job.film = film.read.path;
  if (film.read.kept) {
    for (const media::AudioStream& stream : film.read.kept->audio)
      job.keptStreams.push_back(stream.streamIndex);
    for (const media::AudioStream& stream : film.read.kept->subtitles)
      job.keptStreams.push_back(stream.streamIndex);
    std::ranges::sort(job.keptStreams);
  }
  job.container = container;
  const auto& rate = *film.read.facts.videoFrameRate;
  job.framesPerSecond = Rational(rate.numerator, rate.denominator);
  if (options.preset) job.preset = *options.preset;
  if (disc.plan.bytes) job.limit = disc.plan.bytes->limit;
  job.passLog =
      pathText(dryRun ? file.final.parent_path() / ("." + pathText(file.final.stem()) + "-pass")
                      : file.passLog);
  job.output = pathText(dryRun ? file.final : file.temporary);
  return job;
}

// Each film's temporary file and pass logs, removed unless the film's file is kept.
class Leftovers {
 public:
  explicit Leftovers(std::vector<OutputFile>& files) : files_(files) {}
  ~Leftovers() {
    for (const OutputFile& file : files_) {
      std::error_code ignored;
      if (!kept_ && !file.temporary.empty()) std::filesystem::remove(file.temporary, ignored);
      removePassLogs(file);
    }
  }
  Leftovers(const Leftovers&) = delete;
  Leftovers& operator=(const Leftovers&) = delete;
  void keep() { kept_ = true; }

 private:
  static void removePassLogs(const OutputFile& file) {
    if (file.passLog.empty()) return;
    const std::string prefix = pathText(file.passLog.filename());
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(file.passLog.parent_path(), error)) {
      if (pathText(entry.path().filename()).starts_with(prefix)) {
        std::error_code ignored;
        std::filesystem::remove(entry.path(), ignored);
      }
    }
  }
  std::vector<OutputFile>& files_;
  bool kept_ = false;
};

Stop failed(const std::string& what, const FfmpegRun& run) {
  return {"ffmpeg failed (" + run.why + ") " + what + ":", 1, run.lastLines};
}

class DiscEncoder {
 public:
  DiscEncoder(const std::string& ffmpeg, const calc::Options& options,
              const plan::PlanValues& values, ProgressReport& progress)
      : ffmpeg_(ffmpeg), options_(options), values_(values), progress_(progress) {}

  // The disc's files, whole under their final names; or why not.
  std::optional<Stop> encode(Disc& disc, std::size_t discNumber, std::size_t discCount) {
    for (OutputFile& file : disc.files)
      if (auto problem = reserveTemporary(file)) return Stop{*problem};
    Leftovers leftovers(disc.files);
    const std::string label = discCount > 1 ? "disc " + std::to_string(discNumber) + ", " : "";
    // What each film is asked for: the plan's rate at first, then the rate that fills the disc
    // beside what the files hold, scaled by how far the encoder missed what it was asked for.
    std::vector<plan::FilmRate> rates;
    for (const plan::PlanFilm& film : disc.films)
      rates.push_back(plan::filmRate(film, values_, plan::rationalOf(disc.plan.result.kbps)));
    std::optional<Int128> lastLowBytes;  // what the round before made, where it was low
    for (int round = 0;; ++round) {
      for (std::size_t i = 0; i < disc.films.size(); ++i) {
        const std::string film =
            label + "film " + std::to_string(i + 1) + " of " + std::to_string(disc.films.size());
        if (auto stop = encodeFilm(disc, i, rates[i], round == 0, film)) return stop;
      }
      creditsBytes_.clear();
      auto weighed = weigh(disc, rates);
      if (interrupted()) return Stop{"interrupted", -1};
      if (const auto* stop = std::get_if<Stop>(&weighed)) return *stop;
      const plan::EncodeCheck& check = std::get<plan::EncodeCheck>(weighed);
      const bool over = check.over();
      // Held to what the players read, the files are not meant to fill the disc.
      const auto& limit = disc.plan.bytes->limit;
      const bool held = limit && limit->roomKbps;
      const bool low = !held && check.bytes * 100 < check.discBytes * kFillBandPercent;
      const std::vector<std::optional<Rational>> zones = zoneFactors(disc, rates, check);
      const bool zonesOff =
          std::ranges::any_of(zones, [](const auto& zone) { return zone.has_value(); });
      // Asked for more, x264 made no more: the video needs no more bits than it has.
      const bool saturated = low && lastLowBytes && check.bytes <= *lastLowBytes;
      if (!over && ((!low && !zonesOff) || round == kMostCorrections || saturated)) {
        leftovers.keep();
        if (low) warnings.push_back(notFilledText(check, saturated, label));
        return finish(disc, check);
      }
      lastLowBytes = low ? std::optional(check.bytes) : std::nullopt;
      if (round == kMostCorrections || !check.second || !check.second->kbps) {
        return Stop{"the files run over the disc by " + (check.bytes - check.discBytes).str() +
                    " bytes, and another encode would not help"};
      }
      const std::string fill = fillText(check);
      progress_.say(std::string(over  ? "the files run over the disc"
                                : low ? "the files fill only " + fill + " % of the disc"
                                      : "the credits are off their bitrate") +
                    ": the second pass again, for " + check.second->kbps->text + " Kbps");
      const Rational fills = plan::rationalOf(check.second->kbps->kbps);
      for (std::size_t i = 0; i < rates.size(); ++i) {
        const Rational asked = askedKbps(rates[i]);
        const Rational made = check.second->writtenKbps[i];
        const std::optional<Rational> factor = zones[i] ? zones[i] : rates[i].creditsRatio;
        rates[i] = plan::filmRate(disc.films[i], values_, fills);
        if (factor) rates[i].creditsRatio = factor;
        if (made > 0) rates[i].averageKbps = rates[i].averageKbps * asked / made;
        if (limit)
          rates[i].averageKbps = std::min(rates[i].averageKbps, Rational(limit->maxrateKbps));
      }
    }
  }

  std::string summary;
  std::vector<std::string> warnings;  // said once the files are written

 private:
  static std::string notFilledText(const plan::EncodeCheck& check, bool saturated,
                                   const std::string& label) {
    return label + "the files fill only " + fillText(check) + " % of the disc: " +
           (saturated ? "asked for a higher bitrate, x264 made the video no larger, as it needs "
                        "no more bits"
                      : "still after " + std::to_string(kMostCorrections) + " more second passes");
  }

  // Where a film's credits came out off their bitrate by more than a fifth, the zone's factor
  // that brings them to it: x264 weighs a zone's bits by its quantiser, not in proportion.
  std::vector<std::optional<Rational>> zoneFactors(const Disc& disc,
                                                   const std::vector<plan::FilmRate>& rates,
                                                   const plan::EncodeCheck& check) const {
    std::vector<std::optional<Rational>> factors(rates.size());
    for (std::size_t i = 0; i < rates.size() && i < check.files.size(); ++i) {
      const plan::FilmRate& rate = rates[i];
      if (!rate.creditsStartSeconds || !rate.creditsRatio || !check.files[i].weight) continue;
      const Rational credits = rate.spanSeconds - *rate.creditsStartSeconds;
      const Rational creditsBytes(creditsBytes_[i]);
      const Rational mainBytes = Rational(check.files[i].weight->videoBytes) - creditsBytes;
      if (credits <= 0 || creditsBytes <= 0 || mainBytes <= 0) continue;
      const Rational made = (creditsBytes / credits) / (mainBytes / *rate.creditsStartSeconds);
      const Rational wanted =
          Rational(values_.creditsKbps) / plan::rationalOf(disc.plan.result.kbps);
      if (made > wanted * Rational(4, 5) && made < wanted * Rational(6, 5)) continue;
      factors[i] = *rate.creditsRatio * wanted / made;
    }
    return factors;
  }

  // The whole Kbps ffmpeg is given.
  static Rational askedKbps(const plan::FilmRate& rate) {
    return Rational(plan::floorOf(rate.averageKbps));
  }

  std::optional<Stop> encodeFilm(const Disc& disc, std::size_t i, const plan::FilmRate& rate,
                                 bool firstPassToo, const std::string& film) {
    const plan::PlanFilm& source = disc.films[i];
    const EncodeJob job = jobFor(source, disc, disc.files[i], options_, *values_.container, false);
    const double seconds = static_cast<double>(rate.spanSeconds);
    for (int pass = firstPassToo ? 1 : 2; pass <= 2; ++pass) {
      progress_.begin(film + ", pass " + std::to_string(pass), seconds);
      const FfmpegRun run =
          runFfmpeg(ffmpeg_, passArguments(job, rate, pass, true),
                    [this](const FfmpegProgress& report) { progress_.update(report); });
      progress_.clear();
      if (run.outcome == FfmpegRun::Outcome::Interrupted) return Stop{"interrupted", -1};
      if (run.outcome == FfmpegRun::Outcome::Failed) {
        return failed("on " + source.read.path + ", pass " + std::to_string(pass), run);
      }
    }
    return std::nullopt;
  }

  // The files as written; the video of each film's credits weighed apart.
  std::variant<plan::EncodeCheck, Stop> weigh(const Disc& disc,
                                              const std::vector<plan::FilmRate>& rates) {
    std::vector<std::string> paths;
    std::vector<std::int64_t> splits;
    for (std::size_t i = 0; i < disc.files.size(); ++i) {
      paths.push_back(pathText(disc.files[i].temporary));
      const auto& start = rates[i].creditsStartSeconds;
      splits.push_back(start ? static_cast<std::int64_t>(*start * 1'000'000) : 0);
    }
    auto sized = plan::encodedFiles(paths);
    if (const auto* unreadable = std::get_if<plan::UnreadableFile>(&sized))
      return Stop{calc::unreadableFileText(*unreadable)};
    auto& files = std::get<std::vector<plan::EncodedFile>>(sized);
    if (auto failed = calc::weighEncodedFiles(files, {}, splits)) return Stop{failed->message};
    for (std::size_t i = 0; i < files.size(); ++i)
      creditsBytes_.push_back(files[i].weight ? files[i].weight->videoBytesAfterSplit : 0);
    auto checked = plan::checkEncode(std::move(files), values_.discMegabytes, disc.films, values_);
    if (const auto* none = std::get_if<plan::NoVideoToCorrect>(&checked))
      return Stop{calc::noVideoToCorrectText(*none)};
    return std::get<plan::EncodeCheck>(checked);
  }

  std::optional<Stop> finish(const Disc& disc, const plan::EncodeCheck& check) {
    for (const OutputFile& file : disc.files) {
      std::error_code error;
      std::filesystem::rename(file.temporary, file.final, error);
      if (error) return Stop{pathText(file.final) + ": " + error.message()};
    }
    for (std::size_t i = 0; i < disc.files.size(); ++i) {
      summary += calc::oneLine(pathText(disc.files[i].final)) + ": " + check.files[i].bytes.str() +
                 " bytes\n";
    }
    summary += "The disc: " + fillText(check) + " % filled, " +
               (check.discBytes - check.bytes).str() + " bytes spare\n";
    return std::nullopt;
  }

  const std::string& ffmpeg_;
  const calc::Options& options_;
  const plan::PlanValues& values_;
  ProgressReport& progress_;
  std::vector<std::int64_t> creditsBytes_;  // each file's credits' video, as last weighed
};

std::optional<Stop> checkOptions(const calc::Options& options) {
  if (!options.container) {
    return Stop{"give --container: what the files are muxed into (" + plan::containerNames() + ")",
                2};
  }
  if (options.films.empty()) return Stop{"give the films to encode", 2};
  if (options.preset &&
      (options.preset->empty() ||
       options.preset->find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)) {
    return Stop{"--preset: '" + *options.preset +
                    "' is not one of x264's presets (ultrafast to "
                    "placebo)",
                2};
  }
  return std::nullopt;
}

// The films onto their discs, each disc's plan made and its files named; or why not.
std::variant<std::vector<Disc>, Stop> plannedDiscs(std::span<const plan::PlanFilm> films,
                                                   const calc::Options& options,
                                                   const plan::PlanValues& values) {
  std::vector<std::span<const plan::PlanFilm>> spans{films};
  if (options.split) {
    const auto starts = plan::splitOntoDiscs(films, values);
    if (!starts) return Stop{calc::filmTooBigText(*plan::firstFilmTooBig(films, values), values)};
    spans = plan::discsOf(films, *starts);
  }
  const std::filesystem::path folder = pathOf(options.outputFolder.value_or("."));
  std::vector<Disc> discs;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    Disc disc{spans[i], plan::planDisc(spans[i], values), {}, {}};
    if (!disc.plan.fits()) {
      if (const plan::PlanFilm* film = plan::firstFilmTooBig(spans[i], values))
        return Stop{calc::filmTooBigText(*film, values)};
      const std::size_t count = plan::splitOntoDiscs(films, values)->size();
      return Stop{calc::doesNotFit(calc::Subject::TheFilms, disc.plan, values) + "; they need " +
                  std::to_string(count) + " discs of this kind (--split plans them)"};
    }
    disc.folder = options.split ? discFolder(folder, i + 1) : folder;
    std::vector<std::string> paths;
    for (const plan::PlanFilm& film : spans[i])
      paths.push_back(film.read.path);
    auto named = outputFiles(paths, disc.folder, extensionOf(*values.container), options.force);
    if (const auto* problem = std::get_if<std::string>(&named)) return Stop{*problem};
    disc.files = std::move(std::get<std::vector<OutputFile>>(named));
    discs.push_back(std::move(disc));
  }
  return discs;
}

std::optional<Stop> checkFilms(std::vector<plan::PlanFilm>& films, plan::Container container,
                               const plan::PlanValues& values) {
  for (plan::PlanFilm& film : films) {
    if (!film.read.facts.videoFrameRate) return Stop{calc::noFrameRateText({film.read.path})};
    if (auto problem = streamThatDoesNotFit(film.read, container)) return Stop{*problem};
    if (container == plan::Container::Vob) {
      // Encoded at a DVD's frame rate, whose packets the plan counts.
      if (values.creditsKbps > 0) {
        return Stop{
            "credits at a bitrate of their own take x264's zones, and a DVD's MPEG-2 has "
            "none: give vob no --credits-length",
            2};
      }
      film.muxed.framesPerSecond = dvdFrameRate(film.muxed.framesPerSecond);
    }
  }
  return std::nullopt;
}

// ffmpeg's own muxer on each film's kept streams, before any pass: what the lists above do not
// know of is found in a moment, not after a first pass.
std::optional<Stop> checkCopies(const std::string& ffmpeg, const std::vector<Disc>& discs,
                                const calc::Options& options, plan::Container container) {
  for (const Disc& disc : discs) {
    for (std::size_t i = 0; i < disc.films.size(); ++i) {
      const EncodeJob job = jobFor(disc.films[i], disc, disc.files[i], options, container, true);
      if (job.keptStreams.empty()) continue;
      const FfmpegRun run = runFfmpeg(ffmpeg, copyCheckArguments(job));
      if (run.outcome == FfmpegRun::Outcome::Interrupted) return Stop{"interrupted", -1};
      if (run.outcome == FfmpegRun::Outcome::Failed) {
        return Stop{job.film + ": its kept streams cannot be copied into " +
                        std::string(plan::nameOf(container)) +
                        " (ffmpeg's muxer says, below); leave them out with --map, or convert "
                        "them first",
                    1, run.lastLines};
      }
    }
  }
  return std::nullopt;
}

void printDryRun(const std::vector<Disc>& discs, const calc::Options& options,
                 const plan::PlanValues& values) {
  for (const Disc& disc : discs) {
    // The commands are run by hand: the folders that an encode would make come first.
    std::error_code error;
    if (!std::filesystem::is_directory(disc.folder, error))
      writeOut(shellQuoted(std::vector<std::string>{"mkdir", "-p", "--", pathText(disc.folder)}) +
               "\n");
    for (std::size_t i = 0; i < disc.films.size(); ++i) {
      const EncodeJob job =
          jobFor(disc.films[i], disc, disc.files[i], options, *values.container, true);
      const plan::FilmRate rate =
          plan::filmRate(disc.films[i], values, plan::rationalOf(disc.plan.result.kbps));
      for (const int pass : {1, 2})
        writeOut(shellQuoted(passArguments(job, rate, pass, false)) + "\n");
    }
  }
}

int encodeAll(const calc::Options& options) {
  if (auto stop = checkOptions(options)) return said(*stop);
  auto checked = calc::planValues(options);
  if (const auto* problem = std::get_if<std::string>(&checked)) return said({*problem, 2});
  plan::PlanValues values = std::get<plan::PlanValues>(checked);
  values.integer = true;
  const plan::Container container = *values.container;
  std::string ffmpeg = "ffmpeg";
  if (!options.dryRun) {
    auto found = findFfmpeg(container);
    if (const auto* stop = std::get_if<Stop>(&found)) return said(*stop);
    ffmpeg = std::get<std::string>(found);
  }
  auto read = calc::readPlanFilms(options, values, {});
  if (const auto* failed = std::get_if<calc::Failure>(&read))
    return said({failed->message, failed->status});
  auto& films = std::get<std::vector<plan::PlanFilm>>(read);
  if (auto stop = checkFilms(films, container, values)) return said(*stop);
  auto planned = plannedDiscs(films, options, values);
  if (const auto* stop = std::get_if<Stop>(&planned)) return said(*stop);
  auto& discs = std::get<std::vector<Disc>>(planned);
  if (options.dryRun) {
    printDryRun(discs, options, values);
    return 0;
  }

  noteInterrupts();
  if (auto stop = checkCopies(ffmpeg, discs, options, container)) {
    if (stop->status < 0 || interrupted()) endAsInterrupted();
    return said(*stop);
  }
  ProgressReport progress(options.quiet                ? ProgressReport::Mode::Quiet
                          : ::isatty(::fileno(stderr)) ? ProgressReport::Mode::Terminal
                                                       : ProgressReport::Mode::Lines);
  DiscEncoder encoder(ffmpeg, options, values, progress);
  for (std::size_t i = 0; i < discs.size(); ++i) {
    std::error_code error;
    std::filesystem::create_directories(discs[i].folder, error);
    if (error) return said({pathText(discs[i].folder) + ": " + error.message()});
    if (discs.size() > 1) encoder.summary += "Disc " + std::to_string(i + 1) + ":\n";
    if (const std::string held = calc::cappedWarning(discs[i].plan); !held.empty())
      progress.say(held.substr(held.find(' ') + 1, held.size() - held.find(' ') - 2));
    if (auto stop = encoder.encode(discs[i], i + 1, discs.size())) {
      progress.clear();
      if (stop->status < 0 || interrupted()) endAsInterrupted();
      return said(*stop);
    }
  }
  writeOut(encoder.summary);
  for (const std::string& warning : encoder.warnings)
    said({warning, 0});
  return 0;
}

}  // namespace

int runEncode(const std::vector<std::string>& arguments) {
  const calc::Parsed parsed = calc::parseOptions(arguments, calc::Program::Encode);
  if (!parsed.options) return said({parsed.error, 2});
  const calc::Options& options = *parsed.options;
  if (options.help) {
    writeOut(encodeHelpText());
    return 0;
  }
  if (options.version) {
    writeOut("orvelane-encode " ORVELANE_VERSION "\n");
    return 0;
  }
  return encodeAll(options);
}

}  // namespace orvelane::encode
