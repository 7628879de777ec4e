// SPDX-License-Identifier: MIT
#include <exception>
#include <string>

#include "encode_command.h"

int main(int argc, char** argv) {
  try {
    return orvelane::encode::runEncode({argv + (argc > 0 ? 1 : 0), argv + argc});
  } catch (const std::exception& error) {
    const std::string text = std::string("orvelane-encode: ") + error.what() + "\n";
    std::fputs(text.c_str(), stderr);
    return 1;
  }
}
