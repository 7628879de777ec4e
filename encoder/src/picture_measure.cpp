// SPDX-License-Identifier: MIT
#include "orvelane/encoder/picture_measure.h"

#include <chrono>
#include <cstdio>

#include "orvelane/encoder/output_files.h"
#include "orvelane/encoder/process.h"
#include "tool_run.h"

namespace orvelane::encoder {

namespace {

using plan::FrameSize;

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

void sampleInputs(std::vector<std::string>& out, const std::string& film,
                  std::span<const Sample> samples) {
  for (const Sample& sample : samples) {
    out.insert(out.end(), {"-ss", secondsText(sample.startSeconds), "-t",
                           secondsText(sample.seconds), "-i", "file:" + film});
  }
}

// The samples' video one after another, from the input numbered first on.
std::string joined(std::size_t first, std::size_t count) {
  std::string chain;
  for (std::size_t i = 0; i < count; ++i)
    chain += "[" + std::to_string(first + i) + ":v]";
  return chain + "concat=n=" + std::to_string(count) + ":v=1:a=0";
}

// The film's main part, where the samples are taken: its credits have a bitrate of their own.
double mainSeconds(const plan::PlanFilm& film) {
  const double span = film.spanMicroseconds > 0 ? static_cast<double>(film.spanMicroseconds) / 1e6
                                                : static_cast<double>(film.runningSeconds);
  if (film.creditsStartSeconds) return static_cast<double>(*film.creditsStartSeconds);
  return std::max(0.0, span - static_cast<double>(film.creditsSeconds));
}

std::vector<std::string> head() {
  return {"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-loglevel", "info", "-y"};
}

}  // namespace

FfmpegLines ffmpegLines(const std::string& ffmpeg) {
  return [ffmpeg](const std::vector<std::string>& arguments, std::vector<std::string>& lines) {
    ToolRun run = runTool(pathOf(ffmpeg), arguments, "ffmpeg");
    lines = std::move(run.lines);
    return !run.stop;
  };
}

std::vector<Sample> analysisSamples(double filmSeconds) {
  if (filmSeconds <= 0) return {};
  if (filmSeconds < 16) return {{0, filmSeconds}};
  std::vector<Sample> samples = samplesOver(filmSeconds, std::min(filmSeconds / 10, 80.0), 8);
  if (samples.empty()) return {{0, filmSeconds}};
  return samples;
}

std::vector<std::string> analysisArguments(const std::string& film, const Sample& sample) {
  std::vector<std::string> out = head();
  sampleInputs(out, film, std::span(&sample, 1));
  out.insert(out.end(), {"-map", "0:v:0", "-vf", "idet,cropdetect=round=2", "-an", "-sn", "-f",
                         "null", nullDevice()});
  return out;
}

PictureFound findPicture(const plan::PlanFilm& film, const PictureOptions& options,
                         const FfmpegLines* run) {
  PictureFound found;
  const bool cropAuto = options.crop == PictureOptions::Crop::Auto;
  const bool fieldsAuto = options.deinterlace == PictureOptions::Deinterlace::Auto;
  if (!film.read.facts.picture || (!cropAuto && !fieldsAuto)) return found;
  found.samples = analysisSamples(mainSeconds(film));
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::optional<plan::PicturePlan::Crop>> crops;
  for (const Sample& sample : found.samples) {
    found.commands.push_back(analysisArguments(film.read.path, sample));
    if (!run) continue;
    std::vector<std::string> lines;
    if (!(*run)(found.commands.back(), lines)) continue;
    crops.push_back(cropOfLines(lines));
    const FieldCounts counts = fieldCountsOfLines(lines);
    found.fields.topFirst += counts.topFirst;
    found.fields.bottomFirst += counts.bottomFirst;
    found.fields.progressive += counts.progressive;
    found.fields.undetermined += counts.undetermined;
  }
  found.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const FrameSize source{film.read.facts.picture->width, film.read.facts.picture->height};
  if (cropAuto) found.crop = steadyCrop(crops, source);
  found.interlaced = decisivelyInterlaced(found.fields);
  return found;
}

plan::PicturePlan picturePlanOf(const PictureFound& found, const PictureOptions& options,
                                const plan::PlanFilm& film, plan::Container container) {
  plan::PicturePlan picture;
  if (options.crop == PictureOptions::Crop::Given) picture.crop = options.givenCrop;
  if (options.crop == PictureOptions::Crop::Auto) picture.crop = found.crop;
  const bool interlaced =
      options.deinterlace == PictureOptions::Deinterlace::On ||
      (options.deinterlace == PictureOptions::Deinterlace::Auto && found.interlaced);
  if (interlaced) {
    if (container == plan::Container::Vob) {
      picture.keepInterlaced = true;
    } else {
      picture.deinterlace = true;
    }
  }
  // The field order as the codec states it; else as idet counted it.
  using Fields = media::Picture::Fields;
  const Fields stated = film.read.facts.picture ? film.read.facts.picture->fields : Fields::Unknown;
  picture.topFieldFirst =
      stated == Fields::TopFirst ||
      (stated != Fields::BottomFirst && found.fields.topFirst >= found.fields.bottomFirst);
  if (options.scale == PictureOptions::Scale::Given) picture.scale = options.givenSize;
  return picture;
}

std::vector<std::string> referenceArguments(const EncodeJob& job, std::span<const Sample> samples,
                                            const std::string& output) {
  std::vector<std::string> out = head();
  out[5] = "warning";
  sampleInputs(out, job.film, samples);
  // Deinterlaced and cropped as the encode will be; lossless, so that each size is measured
  // against the source itself.
  EncodeJob source = job;
  source.picture.scale.reset();
  source.container = plan::Container::Matroska;
  std::string graph = joined(0, samples.size());
  if (const std::string filters = videoFilters(source); !filters.empty()) graph += "," + filters;
  out.insert(out.end(),
             {"-filter_complex", graph + "[v]", "-map", "[v]", "-c:v", "libx264", "-preset",
              "ultrafast", "-qp", "0", "-an", "-sn", "-f", "matroska", "file:" + output});
  return out;
}

std::vector<std::string> sampleArguments(std::span<const EncodeJob> jobs,
                                         const std::string& reference, const plan::Rational& kbps,
                                         int pass, std::span<const std::string> passLogs,
                                         std::span<const std::string> outputs) {
  std::vector<std::string> out = head();
  out[5] = "warning";
  out.insert(out.end(), {"-i", "file:" + reference});
  // One decode for every size: the reference split, each branch scaled for its encoder. Cropped
  // and deinterlaced already: the size and a disc format's frame remain.
  std::string graph = "[0:v]split=" + std::to_string(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i)
    graph += "[in" + std::to_string(i) + "]";
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    EncodeJob sized = jobs[i];
    sized.picture.crop.reset();
    sized.picture.deinterlace = false;
    const std::string filters = videoFilters(sized);
    graph += ";[in" + std::to_string(i) + "]" + (filters.empty() ? "null" : filters) + "[v" +
             std::to_string(i) + "]";
  }
  out.insert(out.end(), {"-filter_complex", graph});
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    out.insert(out.end(), {"-map", "[v" + std::to_string(i) + "]"});
    const std::vector<std::string> encoder = videoEncoderArguments(jobs[i], kbps);
    out.insert(out.end(), encoder.begin(), encoder.end());
    out.insert(out.end(),
               {"-pass", std::to_string(pass), "-passlogfile", passLogs[i], "-an", "-sn"});
    if (pass == 1) {
      out.insert(out.end(), {"-f", "null", nullDevice()});
    } else {
      out.insert(out.end(), {"-f", "matroska", "file:" + outputs[i]});
    }
  }
  return out;
}

std::vector<std::string> ssimArguments(const EncodeJob& job, const std::string& reference,
                                       const std::string& encoded, FrameSize display) {
  std::vector<std::string> out = head();
  out.insert(out.end(), {"-i", "file:" + encoded, "-i", "file:" + reference});
  // Both shown at the display size, as a player scales them; the source at a disc format's rate.
  std::string source = "[1:v]";
  if (const plan::PictureFormat* format =
          pictureFor(plan::rowOf(job.container), job.framesPerSecond)) {
    source += "fps=" + std::to_string(format->rateNumerator) + "/" +
              std::to_string(format->rateDenominator) + ",";
  }
  const std::string shown = "scale=" + std::to_string(display.width) + ":" +
                            std::to_string(display.height) +
                            ":flags=bicubic,setsar=1,settb=AVTB,setpts=PTS-STARTPTS";
  out.insert(out.end(),
             {"-filter_complex",
              "[0:v]" + shown + "[encoded];" + source + shown + "[source];[encoded][source]ssim",
              "-f", "null", nullDevice()});
  return out;
}

SizeChoice chooseSize(const plan::PlanFilm& film, const EncodeJob& job, const plan::Rational& kbps,
                      const std::filesystem::path& folder, const FfmpegLines* run) {
  SizeChoice choice;
  const FrameSize source = plan::sourceSize(film);
  const std::optional<media::Fraction> aspect =
      film.read.facts.picture ? film.read.facts.picture->sampleAspect : std::nullopt;
  const plan::Rational rate = plan::encodedFramesPerSecond(film, job.container);
  const std::vector<FrameSize> sizes = candidateSizes(job.container, source, aspect, rate);
  for (const FrameSize size : sizes) {
    const auto bits = plan::bitsPerPixel(kbps, size, rate);
    choice.sizes.push_back({size, bits.value_or(0), std::nullopt});
  }
  if (sizes.empty()) {
    choice.note = "no picture to scale";
    return choice;
  }
  if (sizes.size() == 1) {
    choice.note = job.container == plan::Container::M2ts
                      ? "m2ts is made at the Blu-ray frame nearest the film's"
                      : "one size to encode at";
    return choice;
  }
  const double budget = sampleBudgetSeconds(mainSeconds(film), source, sizes);
  choice.samples = samplesOver(mainSeconds(film), budget);
  if (choice.samples.empty()) {
    choice.note = "too short to measure within a tenth of its encode: the source's size kept";
    return choice;
  }
  const auto started = std::chrono::steady_clock::now();
  const FrameSize display = displaySize(source, aspect);
  const std::string reference = pathText(folder / "source.mkv");
  choice.commands.push_back(referenceArguments(job, choice.samples, reference));
  std::vector<std::string> lines;
  if (run && !(*run)(choice.commands.back(), lines)) {
    choice.note = "its samples could not be read: the source's size kept";
    return choice;
  }
  std::vector<EncodeJob> candidates;
  std::vector<std::string> passLogs, encoded;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    EncodeJob candidate = job;
    // The source's own size is no scale at all, but for a disc format's frame.
    candidate.picture.scale.reset();
    if (i > 0 || job.container == plan::Container::Vob) candidate.picture.scale = sizes[i];
    candidates.push_back(candidate);
    const std::string name = "size-" + std::to_string(i);
    passLogs.push_back(pathText(folder / (name + "-pass")));
    encoded.push_back(pathText(folder / (name + ".mkv")));
  }
  for (const int pass : {1, 2}) {
    choice.commands.push_back(
        sampleArguments(candidates, reference, kbps, pass, passLogs, encoded));
    if (run && !(*run)(choice.commands.back(), lines)) {
      choice.note = "its samples could not be encoded: the source's size kept";
      return choice;
    }
  }
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    choice.commands.push_back(ssimArguments(candidates[i], reference, encoded[i], display));
    if (run && (*run)(choice.commands.back(), lines)) choice.sizes[i].ssim = ssimOfLines(lines);
  }
  choice.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  choice.chosen = bestMeasured(choice.sizes);
  return choice;
}

}  // namespace orvelane::encoder
