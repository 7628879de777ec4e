// SPDX-License-Identifier: MIT
// The files written, on POSIX: a temporary made by mkstemp, renamed over the final name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "orvelane/encoder/output_files.h"

namespace orvelane::encoder {

std::optional<std::string> reserveTemporary(OutputFile& file) {
  std::string pattern = pathText(file.final.parent_path() /
                                 ("." + pathText(file.final.filename()) + ".orvelane-XXXXXX"));
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return pathText(file.final.parent_path()) + ": " + std::strerror(errno);
  // As any new file is made: mkstemp makes it for its owner alone.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  file.temporary = pathOf(pattern);
  file.passLog = pathOf(pattern + "-pass");
  return std::nullopt;
}

std::optional<std::string> moveIntoPlace(const OutputFile& file) {
  std::error_code error;
  std::filesystem::rename(file.temporary, file.final, error);
  if (error) return pathText(file.final) + ": " + error.message();
  return std::nullopt;
}

void releaseTemporary(const OutputFile&) {}

}  // namespace orvelane::encoder
