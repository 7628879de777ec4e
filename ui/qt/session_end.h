#pragma once

#include <QWidget>

namespace orvelane::qt {

// At log-off, shutdown or a termination signal the window is closed as the user would close it,
// so the run's values are saved rather than dropped. A failed save keeps the window open.
void closeAtSessionEnd(QWidget& window);

}  // namespace orvelane::qt
