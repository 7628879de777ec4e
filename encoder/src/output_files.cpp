// SPDX-License-Identifier: MIT
#include "orvelane/encoder/output_files.h"

#include <system_error>

namespace orvelane::encoder {

namespace {

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

}  // namespace

std::string pathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::filesystem::path pathOf(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::filesystem::path discFolder(const std::filesystem::path& folder, std::size_t disc) {
  return folder / ("disc " + std::to_string(disc));
}

std::variant<std::vector<OutputFile>, std::string> outputFiles(
    const std::vector<std::string>& films, const std::filesystem::path& folder,
    std::string_view extension, bool force) {
  std::vector<OutputFile> files;
  for (const std::string& film : films) {
    std::filesystem::path name = pathOf(film).stem();
    name += "." + std::string(extension);
    const std::filesystem::path final = folder / name;
    for (std::size_t i = 0; i < films.size(); ++i) {
      if (sameFile(final, pathOf(films[i])))
        return pathText(final) + " is one of the films: it is never written over";
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (sameFile(final, files[i].final))
        return films[i] + " and " + film + " would both be written to " + pathText(final);
    }
    std::error_code error;
    const auto status = std::filesystem::symlink_status(final, error);
    if (std::filesystem::exists(status)) {
      if (!std::filesystem::is_regular_file(std::filesystem::status(final, error)))
        return pathText(final) + " exists and is not a file";
      if (!force) return pathText(final) + " exists: give --force to replace it";
    }
    files.push_back({final, {}, {}, std::filesystem::exists(status)});
  }
  return files;
}

}  // namespace orvelane::encoder
