// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
// After windows.h
#include <oleacc.h>

#include <functional>

namespace orvelane::win32 {

// The credit line, a static text, as Active Accessibility (and UI Automation's proxy for it)
// presents a link: the system's own object for the text, with the link's role and a default
// action, "Press", that a screen reader can do. The label answers WM_GETOBJECT with it.
// Installs itself on the label; the press is the label's click.
void presentAsLink(HWND label, std::function<void()> press);

}  // namespace orvelane::win32
