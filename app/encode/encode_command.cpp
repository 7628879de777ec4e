// SPDX-License-Identifier: MIT
#include "encode_command.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <system_error>
#include <variant>

#include "encode_help.h"
#include "encode_picture.h"
#include "encode_system.h"
#include "orvelane/disc_bytes.h"
#include "orvelane/encoder/disc_authoring.h"
#include "orvelane/encoder/disc_loop.h"
#include "orvelane/encoder/ffmpeg_commands.h"
#include "orvelane/encoder/ffmpeg_run.h"
#include "orvelane/encoder/ffmpeg_steps.h"
#include "orvelane/encoder/film_job.h"
#include "orvelane/encoder/interrupts.h"
#include "orvelane/encoder/jobs_rule.h"
#include "orvelane/encoder/machine.h"
#include "orvelane/encoder/output_files.h"
#include "orvelane/encoder/process.h"
#include "orvelane/encoder/progress_report.h"
#include "orvelane/encoder/stream_fit.h"
#include "orvelane/plan/bluray_picture.h"
#include "orvelane/plan/disc_fit.h"
#include "orvelane/plan/planned_films.h"
#include "orvelane/program/command_line.h"
#include "orvelane/program/plan_values.h"
#include "orvelane/report/output_text.h"
#include "orvelane/report/picture_report.h"
#include "orvelane/report/plan_messages.h"
#include "orvelane/report/warnings.h"

namespace orvelane::encode {

namespace {

using encoder::Disc;
using encoder::Stop;
using program::Options;

int said(const Stop& stop) {
  std::string text = "orvelane-encode: " + report::oneLine(stop.message) + "\n";
  for (const std::string& line : stop.detail) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    text += "  " + report::oneLine(line) + "\n";
  }
  if (stop.status == 2) text += "Try 'orvelane-encode --help'.\n";
  writeErr(text);
  return stop.status;
}

// What is needed before any film is read: ffmpeg, and the encoder the container takes.
std::variant<std::string, Stop> findFfmpeg(plan::Container container) {
  const auto found = findFfmpegProgram();
  if (!found) return Stop{noFfmpegText()};
  const std::string ffmpeg = encoder::pathText(*found);
  const encoder::FfmpegRun encoders =
      encoder::runFfmpeg(ffmpeg, {"ffmpeg", "-hide_banner", "-encoders"});
  const plan::ContainerRow& row = plan::rowOf(container);
  const std::string encoder(row.encoderName);
  if (encoders.out.find(" " + encoder + " ") == std::string::npos)
    return Stop{ffmpeg + " has no " + encoder + " encoder, which " + std::string(row.name) +
                " is encoded with"};
  return ffmpeg;
}

constexpr int kMostJobs = 64;

std::optional<int> jobsOf(const std::string& text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int jobs = std::stoi(text);
  if (jobs < 1 || jobs > kMostJobs) return std::nullopt;
  return jobs;
}

std::optional<Stop> checkOptions(const Options& options) {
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
  if (options.jobs && !jobsOf(*options.jobs)) {
    return Stop{"--jobs: '" + *options.jobs + "' is not a number of films from 1 to " +
                    std::to_string(kMostJobs),
                2};
  }
  return std::nullopt;
}

// How many films are encoded at once: as given, else as the cores and the pictures suggest.
int jobsFor(const Options& options, const std::string& ffmpeg, const std::vector<Disc>& discs,
            const encoder::EncodeSettings& settings) {
  if (options.jobs) return *jobsOf(*options.jobs);
  std::size_t most = 0;
  for (const Disc& disc : discs)
    most = std::max(most, disc.films.size());
  if (most <= 1) return 1;
  const plan::ContainerRow& row = plan::rowOf(settings.container);
  std::vector<std::optional<encoder::PictureSize>> sizes;
  for (const Disc& disc : discs) {
    for (const plan::PlanFilm& film : disc.films) {
      const auto& rate = *film.read.facts.videoFrameRate;
      if (const plan::PictureFormat* picture =
              encoder::pictureFor(row, plan::Rational(rate.numerator, rate.denominator))) {
        sizes.push_back(encoder::PictureSize{picture->width, picture->height});
      } else {
        sizes.push_back(encoder::probedPictureSize(ffmpeg, film.read.path));
      }
    }
  }
  return encoder::defaultJobs(encoder::usableCores(), encoder::memoryBytes(), sizes);
}

// The films onto their discs, each disc's plan made once and its files named; or why not.
std::variant<std::vector<Disc>, Stop> plannedDiscs(std::span<const plan::PlanFilm> films,
                                                   const Options& options,
                                                   const plan::PlanValues& values) {
  plan::DiscFit fit = plan::fitOntoDiscs(films, values, options.split);
  if (const auto* tooBig = std::get_if<plan::FilmTooBig>(&fit))
    return Stop{report::discFitText(*tooBig, values)};
  if (const auto* needs = std::get_if<plan::NeedsDiscs>(&fit))
    return Stop{report::discFitText(*needs, values)};
  auto& fitted = std::get<plan::FittedDiscs>(fit);
  const std::filesystem::path folder = encoder::pathOf(options.outputFolder.value_or("."));
  const std::string extension(plan::nameOf(*values.container));
  std::vector<Disc> discs;
  for (std::size_t i = 0; i < fitted.films.size(); ++i) {
    Disc disc{fitted.films[i], std::move(fitted.plans[i]), {}, {}};
    disc.folder = options.split ? encoder::discFolder(folder, i + 1) : folder;
    std::vector<std::string> paths;
    for (const plan::PlanFilm& film : disc.films)
      paths.push_back(film.read.path);
    auto named = encoder::outputFiles(paths, disc.folder, extension, options.force);
    if (const auto* problem = std::get_if<std::string>(&named)) return Stop{*problem};
    disc.files = std::move(std::get<std::vector<encoder::OutputFile>>(named));
    discs.push_back(std::move(disc));
  }
  return discs;
}

// A Blu-ray's film at the pair of frame size and rate its players take nearest its own; or why
// none is, where only a change of rate would reach one.
std::optional<Stop> checkBlurayPicture(plan::PlanFilm& film, bool rateChange) {
  const auto chosen = plan::blurayPictureFor(plan::filmPictureOf(film.read.facts), rateChange);
  if (const auto* none = std::get_if<plan::NoBlurayRate>(&chosen)) {
    return Stop{film.read.path + ": " + plan::rateText(none->framesPerSecond) +
                " frames a second, which is no Blu-ray rate (23.976, 24, 25, 29.97, 50, 59.94) "
                "nor twice one: give --frame-rate-change to make it " +
                plan::rateText(none->nearest) +
                " (frames repeated or dropped, the running time kept), or convert it first"};
  }
  film.muxed.framesPerSecond = std::get<plan::BlurayPicture>(chosen).framesPerSecond;
  return std::nullopt;
}

std::optional<Stop> checkFilms(std::vector<plan::PlanFilm>& films, plan::Container container,
                               const plan::PlanValues& values, bool rateChange) {
  for (plan::PlanFilm& film : films) {
    if (!film.read.facts.videoFrameRate) return Stop{report::noFrameRateText({film.read.path})};
    if (auto problem = encoder::streamThatDoesNotFit(film.read, container)) return Stop{*problem};
    if (container == plan::Container::M2ts) {
      if (auto stop = checkBlurayPicture(film, rateChange)) return stop;
      continue;
    }
    if (plan::rowOf(container).encoder == plan::VideoEncoder::Mpeg2) {
      if (values.creditsKbps > 0) {
        return Stop{
            "credits at a bitrate of their own take x264's zones, and a DVD's MPEG-2 has "
            "none: give vob no --credits-length",
            2};
      }
    }
    // Encoded at its format's frame rate, whose packets the plan counts.
    film.muxed.framesPerSecond = encoder::encodedFrameRate(container, film.muxed.framesPerSecond);
  }
  return std::nullopt;
}

// ffmpeg's own muxer on each film's kept streams, before any pass: what the lists above do not
// know of is found in a moment, not after a first pass.
std::optional<Stop> checkCopies(const std::string& ffmpeg, const std::vector<Disc>& discs,
                                const encoder::EncodeSettings& settings) {
  for (const Disc& disc : discs) {
    for (std::size_t i = 0; i < disc.films.size(); ++i) {
      const encoder::EncodeJob job =
          encoder::jobFor(disc.films[i], disc, disc.files[i], settings, true);
      if (encoder::copiedStreams(job).empty()) continue;
      const encoder::FfmpegRun run = encoder::runFfmpeg(ffmpeg, encoder::copyCheckArguments(job));
      if (run.outcome == encoder::FfmpegRun::Outcome::Interrupted)
        return encoder::interruptedStop();
      if (run.outcome == encoder::FfmpegRun::Outcome::Failed) {
        return Stop{job.film + ": its kept streams cannot be copied into " +
                        std::string(plan::nameOf(settings.container)) +
                        " (ffmpeg's muxer says, below); leave them out with --map, or convert "
                        "them first",
                    1, run.lastLines};
      }
    }
  }
  return std::nullopt;
}

void printDryRun(const std::vector<Disc>& discs, const encoder::EncodeSettings& settings,
                 const plan::PlanValues& values, std::span<const plan::PlanFilm> films,
                 std::span<const PictureSettled> pictures) {
  for (const Disc& disc : discs) {
    // The commands are run by hand: the folders that an encode would make come first.
    std::error_code error;
    if (!std::filesystem::is_directory(disc.folder, error)) {
      writeOut(makeFolderText(disc.folder) + "\n");
    }
    for (std::size_t i = 0; i < disc.films.size(); ++i) {
      const encoder::EncodeJob job =
          encoder::jobFor(disc.films[i], disc, disc.files[i], settings, true);
      const plan::FilmRate rate =
          plan::filmRate(disc.films[i], values, plan::rationalOf(disc.plan.result.kbps));
      // The picture's measures first, each line of what they settled a comment.
      const PictureSettled& picture =
          pictures[static_cast<std::size_t>(&disc.films[i] - films.data())];
      for (const auto& command : picture.commands)
        writeOut(commandText(command) + "\n");
      std::istringstream settled(picture.summary);
      for (std::string line; std::getline(settled, line);)
        writeOut(commentText(line) + "\n");
      writeOut(commandText(encoder::passArguments(job, rate, 1, false)) + "\n");
      if (plan::rowOf(settings.container).encoder == plan::VideoEncoder::X264) {
        // A comment: the lines stay a script to run.
        writeOut(commentText("the second pass at the plan's bitrate: orvelane-encode asks it "
                             "what x264's first-pass statistics say lands on it") +
                 "\n");
      }
      writeOut(commandText(encoder::passArguments(job, rate, 2, false)) + "\n");
    }
  }
}

// What was changed of each film's picture for a Blu-ray's players, and why.
std::string blurayPictureLines(const Disc& disc, const encoder::EncodeSettings& settings) {
  std::string lines;
  for (std::size_t i = 0; i < disc.films.size(); ++i) {
    const encoder::EncodeJob job =
        encoder::jobFor(disc.films[i], disc, disc.files[i], settings, false);
    if (!job.bluray) continue;
    const std::string change =
        plan::blurayPictureChange(plan::filmPictureOf(disc.films[i]), *job.bluray);
    if (!change.empty()) lines += report::oneLine(disc.films[i].read.path) + ": " + change + "\n";
  }
  return lines;
}

// Ends as the user's interrupt would, where it was one.
// The seconds of film the discs after disc i encode, both passes: what the time left counts.
double laterSeconds(const std::vector<Disc>& discs, std::size_t i) {
  double seconds = 0;
  for (std::size_t j = i + 1; j < discs.size(); ++j) {
    for (const plan::PlanFilm& film : discs[j].films) {
      seconds += 2 * (film.spanMicroseconds > 0 ? static_cast<double>(film.spanMicroseconds) / 1e6
                                                : static_cast<double>(film.runningSeconds));
    }
  }
  return seconds;
}

// What was settled of each of the disc's films' picture, and what its sampling cost beside the
// encode.
std::string pictureSummary(std::span<const plan::PlanFilm> films, const Disc& disc,
                           std::span<const PictureSettled> pictures, double encodeSeconds) {
  std::string text;
  double sampling = 0, looking = 0;
  for (const plan::PlanFilm& film : disc.films) {
    const PictureSettled& picture = pictures[static_cast<std::size_t>(&film - films.data())];
    text += picture.summary;
    sampling += picture.samplingSeconds;
    looking += picture.lookingSeconds;
  }
  if (sampling > 0 && encodeSeconds > 0) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "Sampling the sizes took %.1f s: %.1f %% of the encode's %.1f s (the crop and "
                  "field checks %.1f s more)\n",
                  sampling, 100 * sampling / encodeSeconds, encodeSeconds, looking);
    text += line;
  }
  return text;
}

int stopped(const Stop& stop) {
  if (stop.interrupted() || encoder::interrupted()) encoder::endAsInterrupted();
  return said(stop);
}

int encodeAll(const Options& options) {
  if (auto stop = checkOptions(options)) return said(*stop);
  const auto pictureOptions = pictureOptionsOf(options);
  if (const auto* problem = std::get_if<std::string>(&pictureOptions)) return said({*problem, 2});
  const auto& picture = std::get<encoder::PictureOptions>(pictureOptions);
  auto checked = program::planValues(options);
  if (const auto* problem = std::get_if<std::string>(&checked)) return said({*problem, 2});
  plan::PlanValues values = std::get<plan::PlanValues>(checked);
  values.integer = true;
  encoder::EncodeSettings settings{*values.container, options.preset.value_or("medium"),
                                   options.frameRateChange};
  std::string ffmpeg = "ffmpeg";
  encoder::DiscTools tools;
  if (!options.dryRun) {
    auto found = findFfmpeg(settings.container);
    if (const auto* stop = std::get_if<Stop>(&found)) return said(*stop);
    ffmpeg = std::get<std::string>(found);
    auto discTools = encoder::findDiscTools(options.discFormat);
    if (const auto* stop = std::get_if<Stop>(&discTools)) return said(*stop);
    tools = std::get<encoder::DiscTools>(discTools);
    tools.ffmpeg = encoder::pathOf(ffmpeg);
  }
  auto read = plan::planFilms(program::filmsGiven(options), values, {});
  if (const auto* problem = std::get_if<plan::FilmProblem>(&read))
    return said({report::filmProblemText(*problem), report::filmProblemStatus(*problem)});
  auto& films = std::get<std::vector<plan::PlanFilm>>(read);
  if (auto stop = checkFilms(films, settings.container, values, options.frameRateChange))
    return said(*stop);
  // A dry run measures the borders and fields too, where it finds ffmpeg: it only decodes.
  std::optional<encoder::FfmpegLines> runner;
  if (!options.dryRun) {
    // From the first measure on, Ctrl-C stops ffmpeg and removes what it left.
    encoder::noteInterrupts();
    runner = encoder::ffmpegLines(ffmpeg);
  } else if (const auto found = findFfmpegProgram()) {
    runner = encoder::ffmpegLines(encoder::pathText(*found));
  }
  std::vector<PictureSettled> pictures =
      settleFields(films, picture, settings.container, runner ? &*runner : nullptr);
  if (encoder::interrupted()) return stopped(encoder::interruptedStop());
  if (options.discFormat == plan::DiscFormat::DvdVideo) {
    if (const auto mixed = encoder::oneTvStandard(films)) said({*mixed, 0});
  }
  auto planned = plannedDiscs(films, options, values);
  if (const auto* stop = std::get_if<Stop>(&planned)) return said(*stop);
  auto& discs = std::get<std::vector<Disc>>(planned);
  for (const Disc& disc : discs) {
    if (auto stop = encoder::discOutputsTaken(options.discFormat, disc, options.force))
      return said(*stop);
  }
  for (const Disc& disc : discs) {
    settleSizes(films, disc, picture, settings, options.dryRun ? nullptr : &*runner, pictures);
    if (encoder::interrupted()) return stopped(encoder::interruptedStop());
  }
  if (options.dryRun) {
    printDryRun(discs, settings, values, films, pictures);
    return 0;
  }

  if (auto stop = checkCopies(ffmpeg, discs, settings)) return stopped(*stop);
  const int jobs = jobsFor(options, ffmpeg, discs, settings);
  std::size_t mostFilms = 1;
  for (const Disc& disc : discs)
    mostFilms = std::max(mostFilms, disc.films.size());
  settings.threads =
      encoder::threadsPerJob(encoder::usableCores(), std::min(jobs, static_cast<int>(mostFilms)));
  using Mode = encoder::ProgressReport::Mode;
  encoder::ProgressReport progress(options.quiet     ? Mode::Quiet
                                   : errIsTerminal() ? Mode::Terminal
                                                     : Mode::Lines,
                                   writeErr);
  encoder::FfmpegSteps steps(ffmpeg, settings, progress);
  std::string summary;
  std::vector<std::string> warnings;
  for (std::size_t i = 0; i < discs.size(); ++i) {
    std::error_code error;
    std::filesystem::create_directories(discs[i].folder, error);
    if (error) return said({encoder::pathText(discs[i].folder) + ": " + error.message()});
    if (discs.size() > 1) summary += "Disc " + std::to_string(i + 1) + ":\n";
    if (const std::string held = report::cappedWarning(discs[i].plan); !held.empty())
      progress.say(held.substr(held.find(' ') + 1, held.size() - held.find(' ') - 2));
    const std::string label = discs.size() > 1 ? "disc " + std::to_string(i + 1) + ", " : "";
    const auto started = std::chrono::steady_clock::now();
    auto encoded =
        encoder::encodeDisc(discs[i], values, steps, label, laterSeconds(discs, i), jobs);
    const double encodeSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (const auto* stop = std::get_if<Stop>(&encoded)) {
      progress.clear();
      return stopped(*stop);
    }
    const auto& disc = std::get<encoder::DiscEncoded>(encoded);
    std::ostringstream pixels;
    report::explainPixels(pixels, plan::filmPixels(discs[i].films, discs[i].plan, values.container),
                          values.separator);
    summary += blurayPictureLines(discs[i], settings) +
               pictureSummary(films, discs[i], pictures, encodeSeconds) + pixels.str() +
               disc.summary;
    warnings.insert(warnings.end(), disc.warnings.begin(), disc.warnings.end());
    if (options.discFormat == plan::DiscFormat::Files) continue;
    progress.say(label + "making the disc's image");
    auto made = encoder::makeDisc(tools, options.discFormat, discs[i]);
    if (const auto* stop = std::get_if<Stop>(&made)) {
      progress.clear();
      return stopped(*stop);
    }
    const auto& image = std::get<encoder::DiscMade>(made);
    const Int128 discBytes = plan::discBytesOf(values);
    summary += encoder::imageSummary(image, discBytes);
    warnings.insert(warnings.end(), image.warnings.begin(), image.warnings.end());
    if (image.imageBytes > discBytes) {
      writeOut(summary);
      return said(
          {"the image runs over the disc by " + (image.imageBytes - discBytes).str() + " bytes"});
    }
  }
  writeOut(summary);
  for (const std::string& warning : warnings)
    said({warning, 0});
  if (const std::string line = steps.warningsLine(); !line.empty()) said({line, 0});
  return 0;
}

}  // namespace

int runEncode(const std::vector<std::string>& arguments) {
  const program::Parsed parsed = program::parseOptions(arguments, program::Program::Encode);
  if (!parsed.options) return said({parsed.error, 2});
  const Options& options = *parsed.options;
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
