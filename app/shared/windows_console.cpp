// SPDX-License-Identifier: MIT
#include "orvelane/program/windows_console.h"

// After windows.h
#include <shellapi.h>

#include <boost/nowide/convert.hpp>
#include <cerrno>

namespace orvelane::app {

namespace {}  // namespace

bool writeConsole(HANDLE console, std::string_view text) {
  if (text.empty()) return true;
  const std::wstring wide = boost::nowide::widen(text.data(), text.size());
  // Counts UTF-16 units, not the bytes of the text. WriteConsoleW may take fewer than it is
  // offered, so the rest is offered again; a call that writes nothing ends as an error, as the
  // loop would otherwise never finish.
  for (std::size_t done = 0; done < wide.size();) {
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                       &written, nullptr) ||
        written == 0) {
      errno = EIO;
      return false;
    }
    done += written;
  }
  return true;
}

namespace {

bool writeBytes(HANDLE handle, std::string_view text) {
  for (std::size_t done = 0; done < text.size();) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &written,
                   nullptr) ||
        written == 0) {
      // A full disk keeps its own errno, so that it can be told from other write errors.
      errno = GetLastError() == ERROR_DISK_FULL ? ENOSPC : EIO;
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

HANDLE consoleOf(DWORD which) {
  // GetConsoleMode succeeds only for a console, which is what tells it from a pipe or a file.
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)
             ? handle
             : nullptr;
}

bool writeStandard(DWORD which, std::string_view text) {
  if (text.empty()) return true;
  if (const HANDLE console = consoleOf(which)) return writeConsole(console, text);
  // Fetched again because consoleOf gives null both for a pipe or file, which can be written, and
  // for no handle, which cannot.
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  return writeBytes(handle, text);
}

std::vector<std::string> utf8Arguments() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // Starts at 1 to skip the program's name. If the split failed, words is null and the list stays
  // empty.
  for (int i = 1; words != nullptr && i < count; ++i)
    arguments.push_back(boost::nowide::narrow(words[i]));
  // The words are one block from CommandLineToArgvW, freed once they have been copied as UTF-8.
  LocalFree(words);
  return arguments;
}

}  // namespace orvelane::app
