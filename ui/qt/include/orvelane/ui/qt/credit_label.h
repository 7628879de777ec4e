// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <functional>

namespace orvelane::qt {

// The credit line: drawn in the selection colour, with a hand cursor, and clickable. It is no
// stop in the tab order; F1, anywhere in the window, presses it.
class CreditLabel : public QLabel {
 public:
  static constexpr Qt::Key kShortcut = Qt::Key_F1;

  CreditLabel(const QString& text, std::function<void()> onClick, QWidget* parent);

  // What a click does, for the keyboard and for screen readers.
  void press() { onClick_(); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onClick_;
};

}  // namespace orvelane::qt
