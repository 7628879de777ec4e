// SPDX-License-Identifier: MIT
#include "orvelane/plan/bits_per_pixel.h"

#include "orvelane/plan/bluray_picture.h"

namespace orvelane::plan {

const PictureFormat* pictureFor(const ContainerRow& row, const Rational& filmFramesPerSecond) {
  if (row.pictures.empty()) return nullptr;
  for (const PictureFormat& picture : row.pictures) {
    const Rational rate = picture.rate();
    if (filmFramesPerSecond == rate || filmFramesPerSecond == 2 * rate) return &picture;
  }
  return &row.pictures.back();
}

namespace {

Rational filmRate(const PlanFilm& film) {
  if (film.muxed.framesPerSecond > 0) return film.muxed.framesPerSecond;
  if (const auto& rate = film.read.facts.videoFrameRate; rate && rate->denominator > 0)
    return Rational(rate->numerator, rate->denominator);
  return 0;
}

// A Blu-ray's frame and rate: its players' pair nearest the film's.
std::optional<BlurayPicture> blurayOf(const PlanFilm& film, std::optional<Container> container) {
  if (container != Container::M2ts) return std::nullopt;
  const auto chosen = blurayPictureFor(filmPictureOf(film), true);
  return std::get<BlurayPicture>(chosen);
}

}  // namespace

FrameSize sourceSize(const PlanFilm& film) {
  if (film.picture.crop) return {film.picture.crop->width, film.picture.crop->height};
  if (!film.read.facts.picture) return {};
  return {film.read.facts.picture->width, film.read.facts.picture->height};
}

FrameSize encodedSize(const PlanFilm& film, std::optional<Container> container) {
  const FrameSize source = sourceSize(film);
  if (source.width <= 0 || source.height <= 0) return {};
  if (const auto bluray = blurayOf(film, container)) return {bluray->width, bluray->height};
  if (film.picture.scale) return *film.picture.scale;
  if (container) {
    if (const PictureFormat* format = pictureFor(rowOf(*container), filmRate(film)))
      return {format->width, format->height};
  }
  return source;
}

Rational encodedFramesPerSecond(const PlanFilm& film, std::optional<Container> container) {
  const Rational rate = filmRate(film);
  if (rate <= 0) return 0;
  if (const auto bluray = blurayOf(film, container)) return bluray->framesPerSecond;
  if (container) {
    if (const PictureFormat* format = pictureFor(rowOf(*container), rate)) return format->rate();
  }
  return rate;
}

std::optional<Rational> bitsPerPixel(const Rational& videoKbps, FrameSize size,
                                     const Rational& framesPerSecond) {
  if (size.width <= 0 || size.height <= 0 || framesPerSecond <= 0) return std::nullopt;
  return videoKbps * 1000 / (Rational(size.width) * size.height * framesPerSecond);
}

Rational cleanPictureBitsPerPixel(VideoEncoder encoder) {
  const Rational x264(7, 100);
  return encoder == VideoEncoder::Mpeg2 ? 2 * x264 : x264;
}

std::vector<std::optional<FilmPixels>> filmPixels(std::span<const PlanFilm> films,
                                                  const DiscPlan& plan,
                                                  std::optional<Container> container) {
  const Rational kbps = rationalOf(plan.result.kbps);
  const Rational clean =
      cleanPictureBitsPerPixel(container ? rowOf(*container).encoder : VideoEncoder::X264);
  std::vector<std::optional<FilmPixels>> out;
  for (const PlanFilm& film : films) {
    const FrameSize size = encodedSize(film, container);
    const Rational rate = encodedFramesPerSecond(film, container);
    const auto bits = bitsPerPixel(kbps, size, rate);
    out.push_back(bits ? std::optional(FilmPixels{size, rate, *bits, clean}) : std::nullopt);
  }
  return out;
}

}  // namespace orvelane::plan
