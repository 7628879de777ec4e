// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <functional>

namespace orvelane::qt {

// The credit line: drawn in the selection colour, with a hand cursor, and clickable.
class CreditLabel : public QLabel {
 public:
  CreditLabel(const QString& text, std::function<void()> onClick, QWidget* parent);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onClick_;
};

}  // namespace orvelane::qt
