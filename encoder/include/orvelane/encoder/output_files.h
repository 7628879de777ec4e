// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Where each film's encode goes: its own name with the container's extension, in the folder
// given. Nothing is ever written under a final name until the file is whole. What reserves and
// renames is one source per system (output_files_posix.cpp, output_files_windows.cpp).
namespace orvelane::encoder {

struct OutputFile {
  std::filesystem::path final;
  std::filesystem::path temporary;  // hidden, in the same folder, reserved when the encode starts
  std::filesystem::path passLog;    // the prefix of the encoder's pass logs, beside it
  bool replaces = false;            // whether a file under the final name was there, with force
};

// An existing file is replaced only with force; an input never is, nor two films' files one.
std::variant<std::vector<OutputFile>, std::string> outputFiles(
    const std::vector<std::string>& films, const std::filesystem::path& folder,
    std::string_view extension, bool force);

// Takes a hidden name beside the final one that nothing else holds, and the pass log's prefix
// with the same mark. Returns why not, where it cannot.
std::optional<std::string> reserveTemporary(OutputFile& file);

// The whole file under its final name, and what was reserved for it let go. Windows replaces
// only the file that was there when the names were taken, with force; POSIX renames over.
std::optional<std::string> moveIntoPlace(const OutputFile& file);

// What reserveTemporary made that is left once the temporary file and its pass logs are gone.
void releaseTemporary(const OutputFile& file);

// Each file is also written to a folder of its own disc, "disc 1" and on, when the films are split.
std::filesystem::path discFolder(const std::filesystem::path& folder, std::size_t disc);

// The path as a file name given on the command line was written: UTF-8.
std::string pathText(const std::filesystem::path& path);
std::filesystem::path pathOf(const std::string& text);

}  // namespace orvelane::encoder
