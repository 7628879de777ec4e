// SPDX-License-Identifier: MIT
// A child program run to its end: one header, one source per system (process_posix.cpp,
// process_windows.cpp), chosen by the build.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelane::encoder {

// What a child said, line by line as it comes. A line end is "\n", "\r\n" or a lone "\r" (ffmpeg
// redraws its status line with one); it is left out, and a last line without one comes too. A
// line of more than a MiB comes in pieces of one, so that a child that never ends one cannot
// fill our memory.
// Both are called on the thread that runs the child; either may be empty.
struct ProcessOutput {
  std::function<void(std::string_view)> stdoutLine, stderrLine;
};

struct ProcessEnd {
  // Done: exit status 0. Failed: any other end, or it could not start. Stopped: by us.
  enum class How { Done, Failed, Stopped } how = How::Done;
  // For Failed: "status 3", "signal Killed", or why it could not start
  // ("ffmpeg: No such file or directory").
  std::string why;
};

// Runs executable with arguments: arguments[0] is the name the program is told it has, and the
// vector reaches it as its argv, never through a shell. Its stdin is empty; Ctrl-C on the terminal
// reaches only the caller, which decides through stopRequested. Strings are UTF-8; on Windows a
// path holds its wide form, so make one from UTF-8 through a std::u8string.
// stopRequested is asked at least every 200 ms; when it turns true the child is stopped and the
// result is Stopped. When it returns, nothing the child started is left running: what it leaves
// behind in its process group (POSIX) or job (Windows) is ended with it.
ProcessEnd runProcess(const std::filesystem::path& executable,
                      const std::vector<std::string>& arguments, const ProcessOutput& output,
                      const std::function<bool()>& stopRequested);

// Whether the running program's own folder is looked in before PATH: on Windows a program's
// companions (ffmpeg.exe in the zip) sit beside it.
enum class ProgramFolder { Skipped, SearchedFirst };

// The program's path where it is on PATH, or nullopt. On Windows a name without an extension is
// tried with each of PATHEXT's, but for the batch files (.bat, .cmd) that only cmd.exe runs.
std::optional<std::filesystem::path> findOnPath(
    const std::string& name, ProgramFolder programFolder = ProgramFolder::Skipped);

// The name of the file that takes what is written and keeps nothing: /dev/null, or Windows' NUL.
std::string nullDevice();

}  // namespace orvelane::encoder
