// SPDX-License-Identifier: MIT
#include "orvelane/text_field.h"

namespace orvelane {

// Holds a field's text and runs its change handler through events_, with setText for program code
// and userEdit for typing, which does not tell observer_.
TEdit::TEdit(std::string name, std::string initialText, EventDispatch& events,
             ChangeHandler onChange)
    : name_(std::move(name)),
      text_(std::move(initialText)),
      events_(events),
      onChange_(std::move(onChange)) {}

void TEdit::setText(std::string_view text) {
  // Ends the chain when handlers write fields again: an unchanged text sets off nothing.
  if (text == text_) return;
  text_ = text;
  if (observer_) observer_(text_);
  if (onChange_) events_.raiseChange(onChange_);
}

void TEdit::userEdit(std::string_view text) {
  text_ = text;
  if (onChange_) events_.raiseUserEvent(onChange_);
}

}  // namespace orvelane
