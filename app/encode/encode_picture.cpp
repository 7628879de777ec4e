// SPDX-License-Identifier: MIT
#include "encode_picture.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "orvelane/encoder/output_files.h"
#include "orvelane/report/output_text.h"
#include "orvelane/report/picture_report.h"

namespace orvelane::encode {

namespace {

using encoder::PictureOptions;

// Reads the picture options and settles each film's picture in two stages around the disc plan.
// pictureOptionsOf turns the words into settings or a usage error, matching them after lowering A
// to Z alone, so the locale has no say. settleFields must run first: it writes crop and fields
// into the films and returns one record for each, in their order. settleSizes needs the planned
// disc, since it compares frame sizes at the plan's bitrate, and adds to those same records by the
// film's index. A null run means a dry run, which collects commands and measures nothing.
std::string lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Rounds to a fixed number of places, so 0.98768 at 4 places gives 0.9877. snprintf cuts the text
// at 31 characters rather than overrun the buffer.
std::string decimals(double value, int places) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return text;
}

// Width and height come before the offsets, the order --crop itself takes: 1920 by 800 at x 0, y
// 140 gives 1920:800:0:140.
std::string cropText(const plan::PicturePlan::Crop& crop) {
  return std::to_string(crop.width) + ":" + std::to_string(crop.height) + ":" +
         std::to_string(crop.x) + ":" + std::to_string(crop.y);
}

// "Crop: ..." and "Fields: ..." as settled.
std::string fieldsSummary(const plan::PlanFilm& film, const encoder::PictureFound& found,
                          const PictureOptions& options) {
  const std::string name = report::oneLine(film.read.path) + ": ";
  std::string text;
  // A film without picture facts gets this one line and nothing on crop or fields.
  if (!film.read.facts.picture) return name + "no video of known size: its picture is as it is\n";
  const plan::PicturePlan& picture = film.picture;
  if (picture.crop) {
    text +=
        name + "cropped to " + cropText(*picture.crop) +
        (options.crop == PictureOptions::Crop::Auto
             ? " (the same borders in " +
                   (found.samples.size() == 1 ? std::string("the film")
                                              : std::to_string(found.samples.size()) + " samples") +
                   ", by cropdetect)\n"
             : " (--crop)\n");
  } else if (options.crop == PictureOptions::Crop::Auto) {
    // Said only for auto, where the lack of a crop is a finding. With --crop none, or a given crop
    // that was dropped, there is nothing to add here.
    text += name + "not cropped (cropdetect found no borders that stay)\n";
  }
  const auto& fields = found.fields;
  // The frame counts are shown only when idet's findings decided; for a forced choice the option
  // is named instead.
  const std::string counts = options.deinterlace == PictureOptions::Deinterlace::Auto
                                 ? " (idet: " + std::to_string(fields.interlaced()) +
                                       " interlaced frames, " + std::to_string(fields.progressive) +
                                       " progressive)"
                                 : " (--deinterlace)";
  const std::string order = picture.topFieldFirst ? "top field first" : "bottom field first";
  if (picture.deinterlace) {
    text += name + "interlaced, deinterlaced by bwdif" + counts + "\n";
  } else if (picture.keepInterlaced) {
    text += name + "interlaced, kept so as a DVD carries it, " + order + counts + "\n";
  } else if (options.deinterlace == PictureOptions::Deinterlace::Auto) {
    // A forced --deinterlace that leaves the film neither deinterlaced nor kept interlaced adds no
    // line, so the summary does not call a film progressive that nobody examined.
    text += name + "progressive" + counts + "\n";
  }
  // May be empty, for example with --crop none and --deinterlace off.
  return text;
}

// The choice a word names, of those given; none where it names none.
template <typename Choice>
std::optional<Choice> namedChoice(
    const std::string& word, std::initializer_list<std::pair<std::string_view, Choice>> names) {
  // The comparison is exact, so callers pass the word already lowered. Finding none is not yet an
  // error: --scale and --crop go on to try the word as numbers.
  for (const auto& [name, choice] : names) {
    if (word == name) return choice;
  }
  return std::nullopt;
}

}  // namespace

std::variant<PictureOptions, std::string> pictureOptionsOf(const program::Options& options) {
  using Options = PictureOptions;
  // An option that was not given leaves its field at the default PictureOptions has.
  PictureOptions picture;
  if (options.scale) {
    const std::string word = lowered(*options.scale);
    const auto named = namedChoice<Options::Scale>(
        word, {{"auto", Options::Scale::Auto}, {"source", Options::Scale::Source}});
    if (named) {
      picture.scale = *named;
    } else if (const auto size = encoder::frameSizeNamed(word)) {
      // The mode and its size are set together, so givenSize counts only under Given. The m2ts
      // check below relies on this too: it quotes *options.scale, which is present whenever this
      // branch ran.
      picture.scale = Options::Scale::Given;
      picture.givenSize = *size;
    } else {
      // Errors quote the word as the user typed it, not the lowered copy.
      return "--scale: '" + *options.scale + "' is not auto, source or WIDTHxHEIGHT (1280x720)";
    }
  }
  if (options.crop) {
    const std::string word = lowered(*options.crop);
    const auto named = namedChoice<Options::Crop>(
        word, {{"auto", Options::Crop::Auto}, {"none", Options::Crop::None}});
    if (named) {
      picture.crop = *named;
    } else if (const auto crop = encoder::cropNamed(word)) {
      picture.crop = Options::Crop::Given;
      picture.givenCrop = *crop;
    } else {
      return "--crop: '" + *options.crop + "' is not none, auto or W:H:X:Y (1920:800:0:140)";
    }
  }
  if (options.deinterlace) {
    const auto named = namedChoice<Options::Deinterlace>(lowered(*options.deinterlace),
                                                         {{"auto", Options::Deinterlace::Auto},
                                                          {"on", Options::Deinterlace::On},
                                                          {"off", Options::Deinterlace::Off}});
    if (!named) return "--deinterlace: '" + *options.deinterlace + "' is not auto, on or off";
    picture.deinterlace = *named;
  }
  // Blu-ray's players take only their own frames: the nearest is chosen for each film.
  if (picture.scale == PictureOptions::Scale::Given && options.container == plan::Container::M2ts)
    return "--scale " + *options.scale +
           ": m2ts is made at the Blu-ray frame size nearest the film's; give --scale auto, or "
           "another container for a size of your own";
  return picture;
}

// Changes the films in place, so a plan made from them afterwards sees the crop and the fields.
// The result has exactly one entry per film at the film's own index, which settleSizes depends on.
std::vector<PictureSettled> settleFields(std::vector<plan::PlanFilm>& films,
                                         const PictureOptions& options, plan::Container container,
                                         const encoder::FfmpegLines* run) {
  std::vector<PictureSettled> settled;
  for (plan::PlanFilm& film : films) {
    const encoder::PictureFound found = encoder::findPicture(film, options, run);
    film.picture = encoder::picturePlanOf(found, options, film, container);
    PictureSettled one;
    // A crop of one's own that leaves the frame is said, and the frame kept whole.
    std::string outside;
    // The right and bottom edges are compared with the source frame. 1920:800:0:140 on a 1280x720
    // film fails since 0 + 1920 > 1280, while on 1920x1080 it passes with 1920 and 940. Without a
    // known frame size there is nothing to compare with, and the crop stays.
    if (const auto& crop = film.picture.crop; crop && film.read.facts.picture) {
      const media::Picture& source = *film.read.facts.picture;
      if (crop->x + crop->width > source.width || crop->y + crop->height > source.height) {
        outside = report::oneLine(film.read.path) + ": --crop " + cropText(*crop) +
                  " lies outside its " + std::to_string(source.width) + "x" +
                  std::to_string(source.height) + " frame: not cropped\n";
        // Dropped before fieldsSummary is called, or the summary would report the film as cropped
        // right after saying it was not.
        film.picture.crop.reset();
      }
    }
    one.commands = found.commands;
    one.lookingSeconds = found.seconds;
    // With no ffmpeg run there are no findings to report, so a dry run's summary holds at most the
    // line about a crop outside the frame.
    if (run) one.summary = fieldsSummary(film, found, options);
    one.summary = outside + one.summary;
    settled.push_back(std::move(one));
  }
  return settled;
}

void settleSizes(std::vector<plan::PlanFilm>& films, const encoder::Disc& disc,
                 const PictureOptions& options, const encoder::EncodeSettings& settings,
                 const encoder::FfmpegLines* run, std::vector<PictureSettled>& settled) {
  // A given size or the source's own needs no samples, so no folder is made and the records stay
  // as they are.
  if (options.scale != PictureOptions::Scale::Auto) return;
  const plan::Rational kbps = plan::rationalOf(disc.plan.result.kbps);
  for (std::size_t j = 0; j < disc.films.size(); ++j) {
    // The film's index is its distance from the start of the vector, which holds only while
    // disc.films views that very vector. A copy of the films, or a reallocation since the disc was
    // planned, would make k meaningless. The index serves both films and settled, as j counts
    // within this disc alone.
    const auto k = static_cast<std::size_t>(&disc.films[j] - films.data());
    plan::PlanFilm& film = films[k];
    if (!film.read.facts.picture) continue;
    const encoder::EncodeJob job =
        encoder::jobFor(film, disc, disc.files[j], settings, run == nullptr);
    // Hidden and beside the output: film.mkv gets .film-samples. It is made before chooseSize,
    // which is handed the path, and removed with its contents once the choice is back.
    const std::filesystem::path folder =
        disc.folder / ("." + encoder::pathText(disc.files[j].final.stem()) + "-samples");
    std::error_code error;
    if (run) std::filesystem::create_directories(folder, error);
    const encoder::SizeChoice choice = encoder::chooseSize(film, job, kbps, folder, run);
    if (run) std::filesystem::remove_all(folder, error);
    PictureSettled& one = settled[k];
    // Run by hand, the sample encodes need their folder.
    if (!run && !choice.commands.empty())
      one.commands.push_back({"mkdir", "-p", "--", encoder::pathText(folder)});
    // Added behind the analysis commands already in the record, and behind the mkdir, so that the
    // printed order can be run from top to bottom.
    one.commands.insert(one.commands.end(), choice.commands.begin(), choice.commands.end());
    one.samplingSeconds = choice.seconds;
    const std::string name = report::oneLine(film.read.path) + ": ";
    // A note stands in place of a measurement: it goes into the summary and the film's scale is
    // left alone.
    if (!choice.note.empty()) {
      one.summary += name + choice.note + "\n";
      continue;
    }
    // Has to come before the table below, which reads the first sample and the chosen size; a dry
    // run has measured neither.
    if (!run) {
      one.summary += name + "--scale auto: the sample encodes choose the size; the passes " +
                     "are printed at the source's\n";
      continue;
    }
    const plan::FrameSize display =
        encoder::displaySize(plan::sourceSize(film), film.read.facts.picture->sampleAspect);
    one.summary += name + "sizes measured at " + std::to_string(choice.samples.size()) +
                   " samples of " + decimals(choice.samples.front().seconds, 1) +
                   " s, by SSIM against the source at " + report::sizeText(display) + ":\n";
    for (std::size_t i = 0; i < choice.sizes.size(); ++i) {
      const encoder::MeasuredSize& size = choice.sizes[i];
      std::string row = "  " + report::sizeText(size.size);
      // Pads to 14 characters so the figures line up, but by one space at least: a row of 10
      // characters gets 4 spaces, one of 14 gets 1.
      row.resize(std::max<std::size_t>(row.size() + 1, 14), ' ');
      row += report::bitsPerPixelText(size.bitsPerPixel) + " bits a pixel, SSIM " +
             (size.ssim ? decimals(*size.ssim, 4) : std::string("not measured"));
      if (i == choice.chosen) row += ", chosen";
      one.summary += row + "\n";
    }
    const encoder::MeasuredSize& best = choice.sizes[choice.chosen];
    // The first size in the list leaves the film's scale unset, so no scaling is asked for when it
    // wins. For vob the choice is written down even then.
    if (choice.chosen > 0 || settings.container == plan::Container::Vob) {
      film.picture.scale = best.size;
    }
  }
}

}  // namespace orvelane::encode
