// SPDX-License-Identifier: MIT
#pragma once

namespace orvelane::qt {

// Tells screen readers what Qt's own interfaces get wrong for this window: the top level is a
// frame with the window's title, not a scroll area's filler, the credit line is a link that can be
// pressed, and the result's announcer a notification. Installed once, before the window is built.
void installAccessibleInterfaces();

}  // namespace orvelane::qt
