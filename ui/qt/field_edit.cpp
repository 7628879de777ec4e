// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/field_edit.h"

namespace orvelane::qt {

FieldEdit::FieldEdit(TEdit& field, QWidget* parent) : QLineEdit(parent), field_(field) {
  setObjectName(QString::fromStdString(field.name()));
  setText(QString::fromStdString(field.text()));
  setReadOnly(field.readOnly());
  // Qt selects the whole text on Tab and Backtab focus only, as the field should.
  field_.setObserver([this](const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (this->text() != shown) setText(shown);
  });
  connect(this, &QLineEdit::textEdited, this,
          [this](const QString& text) { field_.userEdit(text.toStdString()); });
}

FieldEdit::~FieldEdit() {
  field_.setObserver({});
}

}  // namespace orvelane::qt
