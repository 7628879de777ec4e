// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

#include "orvelane/text_field.h"

namespace orvelane::qt {

// A line edit that mirrors one of the form's text fields: the user's edits go to the field's change
// handler, and every text the program writes is shown at once.
class FieldEdit : public QLineEdit {
 public:
  FieldEdit(TEdit& field, QWidget* parent);
  ~FieldEdit() override;

 private:
  TEdit& field_;
};

}  // namespace orvelane::qt
