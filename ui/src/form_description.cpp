// SPDX-License-Identifier: MIT
#include "orvelane/ui/form_description.h"

#include <algorithm>
#include <array>

namespace orvelane::ui {

namespace {

using enum FontRole;

constexpr WindowDescription kWindow{
    .caption = "Orvelane",
    .outerWidth = 640,
    .outerHeight = 291,
    .pixelsPerInch = 96,
    .font = Window,
    .listRowHeight = 13,
    .attachedLabelHeight = 13,
    .attachedLabelSpacing = 3,
};

constexpr std::array<FontDescription, 3> kFonts{{
    {"MS Sans Serif", -11, false},  // Window
    {"Arial", -17, true},           // Heading
    {"MS Sans Serif", -11, true},   // Field
}};

constexpr std::array<std::string_view, 3> kSansSerifSubstitutes{"Microsoft Sans Serif",
                                                                "Liberation Sans", "Arial"};
constexpr std::array<std::string_view, 2> kArialSubstitutes{"Liberation Sans", "Arimo"};

// clang-format off
constexpr std::array<ControlDescription, 23> kControls{{
  // Labels are as wide as their text in the font they get: their width here is 0.
  // name                  left  top  width h  font     tab heading
  {"Label1",              {472,   8,   0, 19}, Heading, -1},
  {"Label3",              { 16,   8,   0, 19}, Heading, -1},
  {"Label2",              {200,   8,   0, 19}, Heading, -1},
  {"Label4",              { 16,  88,   0, 19}, Heading, -1},
  {"Label5",              {336,   8,   0, 19}, Heading, -1},
  {"Label6",              { 16, 216,   0, 19}, Heading, -1},
  {"Label7",              {280, 218,   0, 13}, Field,   -1},
  {"Label8",              {424, 218,   0, 13}, Field,   -1},
  {"mediaTypeSelect",     {472,  32, 137, 73}, Window,   0, "Label1"},
  {"mHour",               { 16,  48,  33, 21}, Field,    1, "Label3"},
  {"mMinute",             { 56,  48,  41, 21}, Field,    2, "Label3"},
  {"mSecond",             {104,  48,  41, 21}, Field,    3, "Label3"},
  {"audioBitrateSelect",  {200,  32, 121, 73}, Window,   4, "Label2"},
  {"audioBitrate",        {200, 128, 121, 21}, Field,    5, "Label2"},
  {"diskSize",            {472, 128, 137, 21}, Field,    6, "Label1"},
  {"tHour",               { 16, 128,  33, 21}, Field,    7, "Label4"},
  {"tMinute",             { 56, 128,  41, 21}, Field,    8, "Label4"},
  {"tSecond",             {104, 128,  41, 21}, Field,    9, "Label4"},
  {"titlesBitrateSelect", {336,  32, 121, 73}, Window,  10, "Label5"},
  {"titlesBitrate",       {336, 128, 121, 21}, Field,   11, "Label5"},
  {"overheadEdit",        { 16, 176,  41, 21}, Field,   12},
  {"vbrEdit",             {152, 216, 121, 21}, Field,   13, "Label6"},
  {"diskSizeBytes",       {472, 168, 137, 21}, Field,   14, "Label1"},
}};
// clang-format on

}  // namespace

const WindowDescription& windowDescription() {
  return kWindow;
}

const FontDescription& fontDescription(FontRole role) {
  return kFonts[static_cast<std::size_t>(role)];
}

std::span<const std::string_view> fontSubstitutes(std::string_view face) {
  if (face == "MS Sans Serif") return kSansSerifSubstitutes;
  if (face == "Arial") return kArialSubstitutes;
  return {};
}

std::span<const ControlDescription> controlDescriptions() {
  return kControls;
}

const ControlDescription* findControl(std::string_view name) {
  const auto found = std::ranges::find(kControls, name, &ControlDescription::name);
  return found == kControls.end() ? nullptr : &*found;
}

std::vector<const ControlDescription*> tabOrder() {
  std::vector<const ControlDescription*> focusable;
  for (const ControlDescription& control : kControls)
    if (control.tabOrder >= 0) focusable.push_back(&control);
  std::ranges::sort(focusable, {}, &ControlDescription::tabOrder);
  return focusable;
}

Bounds attachedLabelBounds(const ControlDescription& field) {
  const int height = kWindow.attachedLabelHeight;
  return {field.bounds.left, field.bounds.top - height - kWindow.attachedLabelSpacing, 0, height};
}

Extent controlsExtent() {
  Extent extent{0, 0};
  for (const ControlDescription& control : kControls) {
    if (control.tabOrder < 0) continue;
    extent.width = std::max(extent.width, control.bounds.left + control.bounds.width);
    extent.height = std::max(extent.height, control.bounds.top + control.bounds.height);
  }
  return extent;
}

}  // namespace orvelane::ui
