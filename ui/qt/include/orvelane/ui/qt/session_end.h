// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "orvelane/form1.h"

namespace orvelane::qt {

// At log-off or shutdown the window is closed as the user would close it, so the run's values
// are saved rather than dropped; a failed save keeps the window open. SIGTERM, SIGHUP and SIGINT
// save once and end the program whatever happens: with status 0, or with 1 and the message on
// stderr when the save failed. Set up before the window starts: a signal while the settings load
// (an error box open) ends the program with status 0 and saves nothing.
void closeAtSessionEnd(QWidget& window, TForm1& form);

}  // namespace orvelane::qt
