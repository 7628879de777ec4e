// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstdio>

#include "encode_system.h"
#include "orvelane/encoder/output_files.h"
#include "orvelane/encoder/process.h"
#include "orvelane/encoder/windows_command_line.h"
#include "orvelane/program/windows_console.h"

namespace orvelane::encode {

// Gives the Windows side of the system header, with dry-run lines spelled for cmd.exe. Both
// writers first ask for a console and hand it the text; where there is none, as when output goes
// to a file or pipe, the bytes are written unchanged and flushed.
void writeOut(std::string_view text) {
  if (const HANDLE console = app::consoleOf(STD_OUTPUT_HANDLE)) {
    app::writeConsole(console, text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void writeErr(std::string_view text) {
  if (const HANDLE console = app::consoleOf(STD_ERROR_HANDLE)) {
    app::writeConsole(console, text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// Uses the same test as writeErr, so a progress line is rewritten in place only where the text
// goes to a console.
bool errIsTerminal() {
  return app::consoleOf(STD_ERROR_HANDLE) != nullptr;
}

// The program's own folder comes before PATH, so an ffmpeg.exe placed there wins over an installed
// one.
std::optional<std::filesystem::path> findFfmpegProgram() {
  return encoder::findOnPath("ffmpeg", encoder::ProgramFolder::SearchedFirst);
}

std::string noFfmpegText() {
  return "ffmpeg.exe is neither beside orvelane-encode.exe nor on PATH: put it beside it (the zip "
         "has one)";
}

std::string commandText(const std::vector<std::string>& words) {
  return encoder::cmdLine(words);
}

std::string commentText(const std::string& text) {
  return "rem " + text;
}

std::string makeFolderText(const std::filesystem::path& folder) {
  // cmd.exe's mkdir makes the folders above too; a "/" would be read as a switch.
  std::filesystem::path native = folder;
  // Turns out/disc 1 into out\disc 1 on the copy; the caller's path is untouched.
  native.make_preferred();
  return encoder::cmdLine({"mkdir", encoder::pathText(native)});
}

}  // namespace orvelane::encode
