// SPDX-License-Identifier: MIT
#include "orvelane/plan/disc_format.h"

#include <array>

namespace orvelane::plan {

namespace {

struct FormatName {
  DiscFormat format;
  std::string_view name;
};

constexpr std::array kNames{
    FormatName{DiscFormat::Files, "files"}, FormatName{DiscFormat::DvdVideo, "dvd-video"},
    FormatName{DiscFormat::BluRay, "blu-ray"}, FormatName{DiscFormat::Data, "data"}};

}  // namespace

std::optional<DiscFormat> discFormatNamed(std::string_view name) {
  for (const FormatName& known : kNames)
    if (known.name == name) return known.format;
  return std::nullopt;
}

std::string_view nameOf(DiscFormat format) {
  for (const FormatName& known : kNames)
    if (known.format == format) return known.name;
  return {};
}

std::string discFormatNames() {
  std::string names;
  for (const FormatName& known : kNames)
    names += (names.empty() ? "" : ", ") + std::string(known.name);
  return names;
}

bool holdsContainer(DiscFormat format, Container container) {
  switch (format) {
    case DiscFormat::Files:
      return true;
    case DiscFormat::DvdVideo:
      return container == Container::Vob;
    case DiscFormat::BluRay:
      return container == Container::M2ts;
    case DiscFormat::Data:
      return container != Container::Vob;
  }
  return false;
}

std::string containersHeld(DiscFormat format) {
  std::string names;
  for (const Container container : containers()) {
    if (holdsContainer(format, container))
      names += (names.empty() ? "" : ", ") + std::string(nameOf(container));
  }
  return names;
}

}  // namespace orvelane::plan
