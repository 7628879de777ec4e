// SPDX-License-Identifier: MIT
#include "orvelane/ui/win32/win32_text.h"

#include <windows.h>

#include <boost/nowide/convert.hpp>

namespace orvelane::win32 {

std::wstring toWide(std::string_view utf8) {
  return boost::nowide::widen(utf8.data(), utf8.size());
}

namespace {

std::string fromWide(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                      length, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::string toUtf8(std::wstring_view wide) {
  return boost::nowide::narrow(wide.data(), wide.size());
}

std::string toAnsi(std::string_view utf8) {
  return fromWide(toWide(utf8), CP_ACP);
}

}  // namespace orvelane::win32
