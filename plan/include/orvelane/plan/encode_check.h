// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/plan/disc_plan.h"

namespace orvelane::plan {

// An encoded file and what it weighs.
struct EncodedFile {
  std::string path;
  Int128 bytes;
};

// A file whose size cannot be taken.
struct UnreadableFile {
  std::string path;
  enum class Why { Missing, NotARegularFile, SystemError } why = Why::Missing;
  std::string systemMessage;  // for a system error
};

// The files' sizes, or the first that cannot be read.
std::variant<std::vector<EncodedFile>, UnreadableFile> encodedFiles(
    const std::vector<std::string>& paths);

// What the files of an encode take of the disc, and where the plan they were encoded by is known,
// the video bitrate that a second encode should use: the first's, times the video the plan had
// room for over the video the first wrote.
struct EncodeCheck {
  std::vector<EncodedFile> files;
  Int128 bytes;      // the files summed
  Int128 discBytes;  // 1 MB is 1 MiB
  struct SecondEncode {
    Result first;                // the bitrate the files were encoded at
    Int128 plannedVideoBytes;    // what the plan gave the video
    Int128 writtenVideoBytes;    // the files less the plan's audio, credits and overhead
    std::optional<Result> kbps;  // none where the files hold no video beyond the rest
  };
  std::optional<SecondEncode> second;
  bool over() const { return bytes > discBytes; }
};

EncodeCheck checkEncode(std::vector<EncodedFile> files, std::int64_t discMegabytes,
                        const DiscPlan* plan, const PlanValues& values);

}  // namespace orvelane::plan
