// SPDX-License-Identifier: MIT
#include <windows.h>
// After windows.h
#include <shellapi.h>

#include <cerrno>
#include <string>
#include <vector>

#include "calc_main.h"

namespace {

std::string toUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

// The standard handle when it is a console, which takes text in its own code page; a pipe or a
// file takes the UTF-8 bytes as they are.
HANDLE consoleOf(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)
             ? handle
             : nullptr;
}

// A console is written in UTF-16, so that a film's name in any script reads right.
bool writeConsole(HANDLE console, std::string_view text) {
  if (text.empty()) return true;
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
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

class WindowsStreams : public orvelane::calc::StdioStreams {
 public:
  bool writeOut(std::string_view text) override {
    if (const HANDLE console = consoleOf(STD_OUTPUT_HANDLE)) return writeConsole(console, text);
    return StdioStreams::writeOut(text);
  }
  void writeErr(std::string_view text) override {
    if (const HANDLE console = consoleOf(STD_ERROR_HANDLE)) {
      writeConsole(console, text);
      return;
    }
    StdioStreams::writeErr(text);
  }
  bool errIsTerminal() const override { return consoleOf(STD_ERROR_HANDLE) != nullptr; }
};

}  // namespace

int main() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; words && i < count; ++i)
    arguments.push_back(toUtf8(words[i]));
  LocalFree(words);
  WindowsStreams streams;
  return orvelane::calc::runAndPrint(arguments, streams);
}
