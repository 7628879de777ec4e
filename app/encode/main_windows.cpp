// SPDX-License-Identifier: MIT
#include <exception>
#include <string>

#include "encode_command.h"
#include "encode_system.h"
#include "orvelane/program/windows_console.h"

int main() {
  try {
    // The command line as UTF-16, so that any film's name arrives intact.
    return orvelane::encode::runEncode(orvelane::app::utf8Arguments());
  } catch (const std::exception& error) {
    orvelane::encode::writeErr(std::string("orvelane-encode: ") + error.what() + "\n");
    return 1;
  }
}
