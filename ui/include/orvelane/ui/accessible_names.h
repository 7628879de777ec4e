// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "orvelane/form1.h"
#include "orvelane/ui/form_description.h"

// What a screen reader calls each focusable control, for both windows: made of the captions the
// window shows and nothing else.
namespace orvelane::ui {

struct AccessibleName {
  std::string name;
  // The label that names the control: a heading label of the form, by name; empty when it is the
  // caption attached above a labeled edit.
  std::string_view labelledBy;
};

// A field takes its own caption, with its group's heading in front where the caption alone is
// shared with another field ("Продолжительность, Часы"); a list, and the result, take their
// heading.
AccessibleName accessibleName(const TForm1& form, const ControlDescription& control);

}  // namespace orvelane::ui
