// SPDX-License-Identifier: MIT
// The process tests run this very program as the child: `--child MODE ...` makes main act out a
// script instead of running the tests, the same on Linux and under Wine.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvelane::encoder::testing {

// Whether argv asks for a child, and if so acts it out and gives its exit status.
bool isChildCall(int argc, char** argv);
int actAsChild();

// A path from UTF-8, which on Windows is not what a std::string is taken to be.
std::filesystem::path pathFromUtf8(const std::string& utf8);

// The running test program.
std::filesystem::path thisProgram();

// The arguments that make a run of thisProgram() act out mode.
std::vector<std::string> childArguments(const std::string& mode,
                                        const std::vector<std::string>& more = {});

// Whether the process with this id has ended (or ends within a few seconds: a process killed
// a moment ago may still be on its way out).
bool processEnds(long pid);

// How many lines of each stream the flood mode writes.
inline constexpr int kFloodLines = 20000;

}  // namespace orvelane::encoder::testing
