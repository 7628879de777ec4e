// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace orvelane::win32 {

// The core's texts are UTF-8; Windows' wide API takes UTF-16.
std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);
// For the narrow interfaces (CF_TEXT): the text in the system's ANSI code page.
std::string toAnsi(std::string_view utf8);

}  // namespace orvelane::win32
