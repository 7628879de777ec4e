// SPDX-License-Identifier: MIT
// What orvelane-encode does its own way on each system: one header, one source per system
// (encode_system_posix.cpp, encode_system_windows.cpp), chosen by the build.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelane::encode {

// UTF-8 text to stdout (flushed) and stderr: a Windows console takes it as UTF-16.
void writeOut(std::string_view text);
void writeErr(std::string_view text);
// Whether stderr is a terminal or console, where the progress line is rewritten in place.
bool errIsTerminal();

// The ffmpeg to run: on PATH; on Windows the one beside the program first, as the zip has it.
std::optional<std::filesystem::path> findFfmpegProgram();
// Said when there is none.
std::string noFfmpegText();

// A command of --dry-run as the system's shell runs it typed: a POSIX shell's, or cmd.exe's.
std::string commandText(const std::vector<std::string>& words);
// A line that the shell reads past: "# text", or cmd.exe's "rem text".
std::string commentText(const std::string& text);
// The command that makes a folder and those it is in.
std::string makeFolderText(const std::filesystem::path& folder);

}  // namespace orvelane::encode
