// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "season.h"

namespace orvelane::calc {

// An encoded file and what it weighs.
struct EncodedFile {
  std::string path;
  Int128 bytes;
};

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

// The files' sizes, or what cannot be read of them, naming the file.
std::variant<std::vector<EncodedFile>, std::string> encodedFiles(
    const std::vector<std::string>& paths);

EncodeCheck checkEncode(std::vector<EncodedFile> files, std::int64_t discMegabytes,
                        const DiscPlan* plan, const PlanValues& values);

std::string checkText(const EncodeCheck& check, char32_t separator);
std::string checkJson(const EncodeCheck& check);
// One line for stderr when the files run over the disc.
std::string overTheDisc(const EncodeCheck& check);

}  // namespace orvelane::calc
