// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string_view>

#include "orvelane/calc/calc_main.h"
#include "orvelane/program/windows_console.h"

namespace {

using orvelane::app::consoleOf;
using orvelane::app::writeConsole;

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
  WindowsStreams streams;
  return orvelane::calc::runAndPrint(orvelane::app::utf8Arguments(), streams);
}
