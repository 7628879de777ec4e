// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace orvelane::ui {

// The window's layout once, for every front end: where each of the form's controls stands, its
// font, its colour and its place in the tab order. What a control is and says (its kind, caption
// and read-only state) is the form's. Coordinates are client-area pixels at 96 dpi.

enum class FontRole { Window, Heading, Field };

struct FontDescription {
  std::string_view face;
  int height;  // negative: the character height in pixels, internal leading excluded
  bool bold;
};

// Where a face is missing, the metric-compatible faces to use instead, best first.
std::span<const std::string_view> fontSubstitutes(std::string_view face);

struct Bounds {  // a label's width is 0: it is as wide as its text in its font
  int left;
  int top;
  int width;
  int height;
};

struct ControlDescription {
  std::string_view name;  // the form's control
  Bounds bounds;
  FontRole font;
  int tabOrder;  // -1 for controls that never take the focus
  // The heading label over the control's group (or beside it, for the result); empty for none.
  std::string_view heading = {};
};

struct WindowDescription {
  std::string_view caption;
  int outerWidth;
  int outerHeight;
  int pixelsPerInch;
  FontRole font;
  int listRowHeight;
  int attachedLabelHeight;
  int attachedLabelSpacing;
};

const WindowDescription& windowDescription();
const FontDescription& fontDescription(FontRole role);

// Every control in creation order: the labels, then the focusable controls in tab order.
std::span<const ControlDescription> controlDescriptions();
const ControlDescription* findControl(std::string_view name);
// The focusable controls, in tab order.
std::vector<const ControlDescription*> tabOrder();

// Where a labeled edit's caption stands: left-aligned with the field, its bottom a spacing above
// it. Its width is 0: like every label, it is as wide as its text.
Bounds attachedLabelBounds(const ControlDescription& field);

// The right and bottom edges of the focusable controls: below this client size the window scrolls.
struct Extent {
  int width;
  int height;
};
Extent controlsExtent();

}  // namespace orvelane::ui
