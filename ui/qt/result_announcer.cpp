// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/result_announcer.h"

namespace orvelane::qt {

ResultAnnouncer::ResultAnnouncer(const QString& heading, QWidget* parent)
    : QWidget(parent), heading_(heading) {
  setObjectName("resultAnnouncer");
  setGeometry(0, 0, 0, 0);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] { announce(); });
}

void ResultAnnouncer::resultChanged(const QString& result) {
  pending_ = result;
  settle_.start();
}

void ResultAnnouncer::announce() {
  if (pending_ == announced_) return;
  announced_ = pending_;
  setAccessibleName(heading_ + " " + pending_);
  // Shown again, a notification is presented again.
  hide();
  show();
}

}  // namespace orvelane::qt
