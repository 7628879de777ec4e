// SPDX-License-Identifier: MIT
#include "orvelane/encoder/ffmpeg_steps.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "orvelane/encoder/ffmpeg_run.h"
#include "orvelane/encoder/interrupts.h"
#include "orvelane/encoder/null_packets.h"
#include "orvelane/plan/container_row.h"
#include "orvelane/plan/weighing.h"
#include "orvelane/report/plan_messages.h"

namespace orvelane::encoder {

namespace {

// Removes by prefix, as one pass log name stands for several files: x264 adds "-0.log" and
// "-0.log.mbtree" to it. An empty name has to return first, since an empty prefix would match
// every file in the folder. Errors are ignored, so a log that stays behind stops nothing.
void removePassLogs(const OutputFile& file) {
  if (file.passLog.empty()) return;
  const std::string prefix = pathText(file.passLog.filename());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(file.passLog.parent_path(), error)) {
    if (pathText(entry.path().filename()).starts_with(prefix)) {
      std::error_code ignored;
      std::filesystem::remove(entry.path(), ignored);
    }
  }
}

// "film 1 of 2, first pass"; "film 1 of 2, second pass, round 2" where it runs again.
std::string passText(const EncodeTurn& turn, int pass) {
  return turn.label + (pass == 1 ? ", first pass" : ", second pass") +
         (turn.round > 1 ? ", round " + std::to_string(turn.round) : "");
}

// The text ends in a colon because ffmpeg's last lines go with it as the details.
Stop failed(const std::string& what, const FfmpegRun& run) {
  return {"ffmpeg failed (" + run.why + ") " + what + ":", 1, run.lastLines};
}

}  // namespace

// Stops at the first file that can't be reserved. Those before it stay reserved until discard()
// releases them.
std::optional<Stop> FfmpegSteps::begin(Disc& disc) {
  for (OutputFile& file : disc.files)
    if (auto problem = reserveTemporary(file)) return Stop{*problem};
  return std::nullopt;
}

// Runs one pass of one film and returns nothing on success. The lock is held only around the
// shared progress and warning totals, never while ffmpeg runs, so other films can report meanwhile
// and the progress callback can take the same lock.
std::optional<Stop> FfmpegSteps::encodeFilm(const Disc& disc, std::size_t i,
                                            const plan::FilmRate& rate, const EncodeTurn& turn) {
  const plan::PlanFilm& source = disc.films[i];
  const EncodeJob job = jobFor(source, disc, disc.files[i], settings_, false);
  const double seconds = static_cast<double>(rate.spanSeconds);
  const int pass = turn.pass;
  {
    const std::lock_guard lock(shared_);
    progress_.begin(
        i, {passText(turn, pass), seconds, pass == 1 ? seconds : 0, turn.secondsAfter, {}});
  }
  const FfmpegRun run = runFfmpeg(
      ffmpeg_, passArguments(job, rate, pass, true),
      [this, i](const FfmpegProgress& report) {
        const std::lock_guard lock(shared_);
        progress_.update(i, report);
      },
      [this] { return encoder::interrupted() || abandoned_; });
  {
    const std::lock_guard lock(shared_);
    // Ended before the outcome is looked at, so a failed or interrupted pass doesn't stay on the
    // progress display.
    progress_.end(i);
  }
  // Tested before failure, so a stop that was asked for is not reported as an error of ffmpeg's.
  if (run.outcome == FfmpegRun::Outcome::Interrupted) return interruptedStop();
  if (run.outcome == FfmpegRun::Outcome::Failed)
    return failed("on " + source.read.path + ", pass " + std::to_string(pass), run);
  // The first pass writes no file: what it says of its own rate control is only told.
  if (pass == 2 && run.warnings.unplayable()) {
    return Stop{"ffmpeg wrote " + source.read.path + "'s file with " +
                run.warnings.unplayableText() +
                ": players cannot hold the stream, so it is not kept"};
  }
  {
    // A pass that failed or whose file was refused has returned by now, so the totals in
    // warningsLine() leave its warnings out.
    const std::lock_guard lock(shared_);
    (pass == 1 ? firstPasses_ : secondPasses_).add(run.warnings);
  }
  // Done on the temporary file straight after the second pass, so weigh() measures the file
  // without its null packets.
  if (pass == 2 && plan::rowOf(job.container).dropsNullPackets) {
    if (auto problem = dropNullPackets(disc.files[i].temporary).problem) return Stop{*problem};
  }
  return std::nullopt;
}

// For encoders other than x264 the result is empty with no problem text; a log that can't be
// opened comes back with one, so the two cases can be told apart.
PassLog FfmpegSteps::firstPassLog(const Disc& disc, std::size_t film) {
  if (plan::rowOf(settings_.container).encoder != plan::VideoEncoder::X264) return {};
  // x264 names its statistics after the prefix, its first (and only) pass's "-0".
  std::filesystem::path path = disc.files[film].passLog;
  // += adds to the file name itself, where /= would start a new path component: "film" becomes
  // "film-0.log".
  path += "-0.log";
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, pathText(path) + ": cannot be opened"};
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return {std::nullopt, pathText(path) + ": cannot be read"};
  return {text.str(), {}};
}

// Each running encodeFilm() polls this flag through runFfmpeg's stop function, then returns the
// same Stop as for a user's interrupt.
void FfmpegSteps::abandon() {
  abandoned_ = true;
}

// Gives, for example, "ffmpeg warned of 3 rate control warnings in the files; of 1 other warning
// in the first passes", or an empty text when there were none.
std::string FfmpegSteps::warningsLine() const {
  const std::lock_guard lock(shared_);
  if (firstPasses_.empty() && secondPasses_.empty()) return {};
  std::string line = "ffmpeg warned of ";
  if (!secondPasses_.empty()) line += secondPasses_.summaryText() + " in the files";
  if (!firstPasses_.empty()) {
    line += std::string(secondPasses_.empty() ? "" : "; of ") + firstPasses_.summaryText() +
            " in the first passes";
  }
  // The second passes wrote the files, so their unclassified warning is quoted before one from a
  // first pass.
  const std::string& firstOther =
      secondPasses_.firstOther().empty() ? firstPasses_.firstOther() : secondPasses_.firstOther();
  if (!firstOther.empty()) line += " (the first other: \"" + firstOther + "\")";
  return line;
}

// Reads the temporary files, so it has to come after the second passes and before keep() moves
// them.
std::variant<Weighed, Stop> FfmpegSteps::weigh(const Disc& disc,
                                               std::span<const std::int64_t> creditsStarts) {
  std::vector<std::string> paths;
  for (const OutputFile& file : disc.files)
    paths.push_back(pathText(file.temporary));
  auto sized = plan::encodedFiles(paths);
  if (const auto* unreadable = std::get_if<plan::UnreadableFile>(&sized))
    return Stop{report::unreadableFileText(*unreadable)};
  Weighed weighed{std::move(std::get<std::vector<plan::EncodedFile>>(sized)), {}};
  if (auto problem = plan::weighEncodedFiles(weighed.files, {}, creditsStarts))
    return Stop{report::notWeighedText(*problem)};
  // Each file gets an entry, 0 where it has no weight, so the indexes still match those of the
  // files.
  for (const plan::EncodedFile& file : weighed.files)
    weighed.creditsVideoBytes.push_back(file.weight ? file.weight->videoBytesAfterSplit : 0);
  return weighed;
}

// The files are moved one by one: if one fails, those before it are already in place and are not
// moved back.
std::optional<Stop> FfmpegSteps::keep(const Disc& disc) {
  for (const OutputFile& file : disc.files)
    removePassLogs(file);
  for (const OutputFile& file : disc.files)
    if (auto problem = moveIntoPlace(file)) return Stop{*problem};
  return std::nullopt;
}

// Goes through every file whatever fails on the way, since errors in removing are ignored. A file
// that never got a temporary has an empty path and skips that step.
void FfmpegSteps::discard(const Disc& disc) {
  for (const OutputFile& file : disc.files) {
    std::error_code ignored;
    if (!file.temporary.empty()) std::filesystem::remove(file.temporary, ignored);
    removePassLogs(file);
    releaseTemporary(file);
  }
}

void FfmpegSteps::say(const std::string& line) {
  const std::lock_guard lock(shared_);
  progress_.say(line);
}

// The qualified name is needed: a plain interrupted() here would call this method again without
// end. It doesn't reflect abandon(), which sets a flag of its own.
bool FfmpegSteps::interrupted() const {
  return encoder::interrupted();
}

}  // namespace orvelane::encoder
