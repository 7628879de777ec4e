// SPDX-License-Identifier: MIT
#include "orvelane/ui/accessible_names.h"

#include <algorithm>

namespace orvelane::ui {

namespace {

std::string headingOf(const TForm1& form, const ControlDescription& control) {
  return control.heading.empty() ? std::string()
                                 : std::string(form.control(control.heading).caption);
}

}  // namespace

AccessibleName accessibleName(const TForm1& form, const ControlDescription& control) {
  const FormControl& formControl = form.control(control.name);
  if (formControl.kind != ControlKind::LabeledEdit) {
    return {headingOf(form, control), control.heading};
  }
  const std::string_view caption = formControl.caption;
  const bool shared = std::ranges::count_if(form.controls(), [&](const FormControl& other) {
                        return other.kind == ControlKind::LabeledEdit && other.caption == caption;
                      }) > 1;
  if (!shared || control.heading.empty()) return {std::string(caption), {}};
  return {headingOf(form, control) + ", " + std::string(caption), {}};
}

}  // namespace orvelane::ui
