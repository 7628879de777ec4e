// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Where each film's encode goes: its own name with the container's extension, in the folder
// given. Nothing is ever written under a final name until the file is whole.
namespace orvelane::encoder {

struct OutputFile {
  std::filesystem::path final;
  std::filesystem::path temporary;  // hidden, in the same folder, reserved when the encode starts
  std::filesystem::path passLog;    // the prefix of the encoder's pass logs, beside it
};

// An existing file is replaced only with force; an input never is, nor two films' files one.
std::variant<std::vector<OutputFile>, std::string> outputFiles(
    const std::vector<std::string>& films, const std::filesystem::path& folder,
    std::string_view extension, bool force);

// Takes a hidden name beside the final one that nothing else holds, and the pass log's prefix
// with the same mark. Returns why not, where it cannot.
std::optional<std::string> reserveTemporary(OutputFile& file);

// Each file is also written to a folder of its own disc, "disc 1" and on, when the films are split.
std::filesystem::path discFolder(const std::filesystem::path& folder, std::size_t disc);

// The path as a file name given on the command line was written: UTF-8.
std::string pathText(const std::filesystem::path& path);
std::filesystem::path pathOf(const std::string& text);

}  // namespace orvelane::encoder
