// SPDX-License-Identifier: MIT
#include "credit_label.h"

#include <QMouseEvent>

namespace orvelane::qt {

CreditLabel::CreditLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
    : QLabel(text, parent), onClick_(std::move(onClick)) {
  setCursor(Qt::PointingHandCursor);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, colours.color(QPalette::Highlight));
  setPalette(colours);
  setAutoFillBackground(true);
}

void CreditLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
}

}  // namespace orvelane::qt
