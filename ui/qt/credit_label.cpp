// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/credit_label.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QShortcut>

namespace orvelane::qt {

CreditLabel::CreditLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
    : QLabel(text, parent), onClick_(std::move(onClick)) {
  setCursor(Qt::PointingHandCursor);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, colours.color(QPalette::Highlight));
  setPalette(colours);
  setAutoFillBackground(true);
  auto* shortcut = new QShortcut(QKeySequence(kShortcut), this);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, this, [this] { press(); });
  // With a screen reader listening, Qt may have made this label's interface for screen readers
  // while only its QLabel part stood: dropped, the link's own is made when next asked for.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this);
      made != nullptr && made->role() != QAccessible::Link) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

void CreditLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
}

}  // namespace orvelane::qt
