// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "orvelane/plan/bits_per_pixel.h"

// Each film's picture at its plan's bitrate: its size, its rate and its bits a pixel.
namespace orvelane::report {

// "1920x1080"
std::string sizeText(plan::FrameSize size);
// To four decimals: 0.0434
std::string bitsPerPixelText(const plan::Rational& bits, char32_t separator = U'.');

// A "Picture:" row for each film, numbered where there are several.
void explainPixels(std::ostream& out, std::span<const std::optional<plan::FilmPixels>> pixels,
                   char32_t separator);
// ,"picture":{...} or ,"picture":null
void jsonPixels(std::ostream& out, const std::optional<plan::FilmPixels>& pixels);
// A line for stderr for each film whose bits a pixel are below its codec's clean picture.
std::string pixelsWarning(const std::string& program, std::span<const plan::PlanFilm> films,
                          std::span<const std::optional<plan::FilmPixels>> pixels);

}  // namespace orvelane::report
