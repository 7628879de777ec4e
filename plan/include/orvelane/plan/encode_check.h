// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/plan/disc_plan.h"

namespace orvelane::plan {

// An encoded file and what it weighs; where it was read, what it holds.
struct EncodedFile {
  std::string path;
  Int128 bytes;
  std::optional<media::Weight> weight;
  std::int64_t spanMicroseconds = 0;
  // What its encoder was asked for, where the file or the user says: the second encode is
  // asked for that much more or less as the encoder missed by.
  std::optional<std::int64_t> askedKbps;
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

// What the files of an encode take of the disc, and where the films they were encoded from are
// known, the video bitrate that a second encode should use. That is worked out from what the
// files hold, whatever bitrate made them: their other streams and the container's bytes as
// written (the container's grown or shrunk with the video, by its model), and the video that
// fills what is left of the plan's target.
struct EncodeCheck {
  std::vector<EncodedFile> files;
  Int128 bytes;          // the files summed, and the disc's own bytes: the image
  DiscOwnBytes discOwn;  // the disc format's, where it makes an image
  Int128 discBytes;      // 1 MB is 1 MiB
  struct SecondEncode {
    std::vector<Rational> writtenKbps;  // each file's video, over its span
    Int128 writtenVideoBytes;           // the files' video summed
    Int128 otherBytes;                  // the rest of the files: other streams, the container
    Int128 targetBytes;                 // what the second encode fills
    std::optional<Result> kbps;         // none where the rest alone passes the target
    // Where each file's ask is known and near the fill (within 4/5 to 5/4 of it): what to ask
    // its encoder for, the miss corrected.
    std::vector<std::optional<Result>> askKbps;
    std::optional<std::int64_t> heldToKbps;  // where the players' limit holds it
  };
  std::optional<SecondEncode> second;
  bool over() const { return bytes > discBytes; }
};

// A file paired with a film that gives no video to correct: none at all, or a single picture.
struct NoVideoToCorrect {
  std::string path;
  bool singlePicture = false;
};

// files: in the films' order, one for each, where films are given; each weighed. limit: where
// the plan's players hold the video, the second encode is held to it.
std::variant<EncodeCheck, NoVideoToCorrect> checkEncode(std::vector<EncodedFile> files,
                                                        std::span<const PlanFilm> films,
                                                        const PlanValues& values,
                                                        const std::optional<PlayerLimit>& limit);

}  // namespace orvelane::plan
