// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>
#include <QWidget>

namespace orvelane::qt {

// Tells a screen reader the result when it changes, without taking the focus from the field being
// typed in. Orca speaks text changes only for the focused control, but it presents a notification
// as it is shown: this is one, with nothing to draw, shown anew with the result once the result
// has stood still for a moment, so that typing "4450" says one result, not four.
class ResultAnnouncer : public QWidget {
 public:
  // heading: what the result is ("Битрейт видео").
  ResultAnnouncer(const QString& heading, QWidget* parent);

  // A new result; announced when no newer one follows within the moment.
  void resultChanged(const QString& result);

  static constexpr int kSettleMs = 700;

 private:
  void announce();

  QString heading_;
  QString pending_;
  QString announced_;
  QTimer settle_;
};

}  // namespace orvelane::qt
