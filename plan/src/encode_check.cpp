// SPDX-License-Identifier: MIT
#include "orvelane/plan/encode_check.h"

#include <filesystem>
#include <system_error>

#include "orvelane/disc_bytes.h"

namespace orvelane::plan {

std::variant<std::vector<EncodedFile>, UnreadableFile> encodedFiles(
    const std::vector<std::string>& paths) {
  std::vector<EncodedFile> files;
  for (const std::string& path : paths) {
    std::error_code error;
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
      return UnreadableFile{path, UnreadableFile::Why::Missing, {}};
    if (error) return UnreadableFile{path, UnreadableFile::Why::SystemError, error.message()};
    if (!std::filesystem::is_regular_file(status))
      return UnreadableFile{path, UnreadableFile::Why::NotARegularFile, {}};
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (error) return UnreadableFile{path, UnreadableFile::Why::SystemError, error.message()};
    files.push_back({path, Int128(bytes)});
  }
  return files;
}

EncodeCheck checkEncode(std::vector<EncodedFile> files, std::int64_t discMegabytes,
                        const DiscPlan* plan, const PlanValues& values) {
  EncodeCheck check;
  check.files = std::move(files);
  for (const EncodedFile& file : check.files)
    check.bytes += file.bytes;
  check.discBytes = discBytes(discMegabytes);
  if (plan == nullptr) return check;
  EncodeCheck::SecondEncode second{plan->result, plan->size.bytes - plan->otherBytes,
                                   check.bytes - plan->otherBytes, std::nullopt};
  if (second.writtenVideoBytes > 0 && second.plannedVideoBytes > 0) {
    const Extended kbps = plan->result.kbps * toExtended(second.plannedVideoBytes) /
                          toExtended(second.writtenVideoBytes);
    second.kbps = encodedResult(kbps, values.integer, values.separator);
  }
  check.second = second;
  return check;
}

}  // namespace orvelane::plan
