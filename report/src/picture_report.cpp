// SPDX-License-Identifier: MIT
#include "orvelane/report/picture_report.h"

#include "orvelane/report/output_text.h"
#include "orvelane/report/report_parts.h"

namespace orvelane::report {

namespace {

std::string rateText(const plan::Rational& rate, char32_t separator) {
  if (denominator(rate) == 1) return numerator(rate).str();
  return fixed(plan::wideOf(rate), 3, separator);
}

std::string pictureText(const plan::FilmPixels& pixels, char32_t separator) {
  return sizeText(pixels.size) + " at " + rateText(pixels.framesPerSecond, separator) + " fps, " +
         bitsPerPixelText(pixels.bitsPerPixel, separator) + " bits a pixel";
}

}  // namespace

std::string sizeText(plan::FrameSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string bitsPerPixelText(const plan::Rational& bits, char32_t separator) {
  return fixed(plan::wideOf(bits), 4, separator);
}

void explainPixels(std::ostream& out, std::span<const std::optional<plan::FilmPixels>> pixels,
                   char32_t separator) {
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    std::string label = pixels.size() == 1 ? "Picture:" : "Picture " + std::to_string(i + 1) + ":";
    label.resize(std::max<std::size_t>(label.size() + 1, 18), ' ');
    out << label;
    if (!pixels[i]) {
      out << "no video of known size and rate\n";
      continue;
    }
    out << pictureText(*pixels[i], separator) << " ("
        << (pixels[i]->belowClean() ? "below" : "at or above") << " the "
        << bitsPerPixelText(pixels[i]->clean, separator)
        << " its codec needs for a clean picture)\n";
  }
}

void jsonPixels(std::ostream& out, const std::optional<plan::FilmPixels>& pixels) {
  out << ",\"picture\":";
  if (!pixels) {
    out << "null";
    return;
  }
  out << "{\"width\":" << pixels->size.width << ",\"height\":" << pixels->size.height
      << ",\"framesPerSecond\":" << jsonString(rateText(pixels->framesPerSecond, U'.'))
      << ",\"bitsPerPixel\":" << bitsPerPixelText(pixels->bitsPerPixel)
      << ",\"cleanBitsPerPixel\":" << bitsPerPixelText(pixels->clean) << "}";
}

std::string pixelsWarning(const std::string& program, std::span<const plan::PlanFilm> films,
                          std::span<const std::optional<plan::FilmPixels>> pixels) {
  std::string lines;
  for (std::size_t i = 0; i < films.size() && i < pixels.size(); ++i) {
    if (!pixels[i] || !pixels[i]->belowClean()) continue;
    lines += program + ": " + oneLine(films[i].read.path) + ": " + pictureText(*pixels[i], U'.') +
             ", below the " + bitsPerPixelText(pixels[i]->clean) +
             " its codec needs for a clean picture; a smaller size would look better\n";
  }
  return lines;
}

}  // namespace orvelane::report
