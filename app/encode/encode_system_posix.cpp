// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cstdio>

#include "encode_system.h"
#include "orvelane/encoder/ffmpeg_commands.h"
#include "orvelane/encoder/output_files.h"
#include "orvelane/encoder/process.h"

namespace orvelane::encode {

// Gives the POSIX side of the system header: output goes out as the bytes it came in, ffmpeg is
// looked for on PATH alone, and dry-run lines are spelled for a POSIX shell.
void writeOut(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Needs no flush, since C never fully buffers stderr at the start.
void writeErr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

bool errIsTerminal() {
  return ::isatty(::fileno(stderr));
}

std::optional<std::filesystem::path> findFfmpegProgram() {
  return encoder::findOnPath("ffmpeg");
}

std::string noFfmpegText() {
  return "ffmpeg is not on PATH: install it (Debian: apt install ffmpeg)";
}

std::string commandText(const std::vector<std::string>& words) {
  return encoder::shellQuoted(words);
}

std::string commentText(const std::string& text) {
  return "# " + text;
}

// The -- ends mkdir's options, so a folder named -new is still taken as a folder; -p makes its
// parents and accepts one that already exists.
std::string makeFolderText(const std::filesystem::path& folder) {
  return encoder::shellQuoted(
      std::vector<std::string>{"mkdir", "-p", "--", encoder::pathText(folder)});
}

}  // namespace orvelane::encode
