// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A folder written as a read-only UDF 2.50 image, laid out as a pressed Blu-ray is: a physical
// partition holding the files' data and a metadata partition (with its mirror) holding the file
// set, the directories and the file entries. No Debian tool writes one: mkudffs makes only empty
// filesystems, and udfclient cannot write through a metadata partition or a VAT.
namespace orvelane::disc {

struct UdfImageOptions {
  std::string label;  // the volume's and the logical volume's name
  // Every time on the image (seconds since 1970, UTC), so that a tree gives the same bytes twice.
  std::int64_t time = 0;
  // The first 16 characters of the volume set's name, which readers take as its serial number;
  // empty takes it from the time and a hash of the tree.
  std::string volumeSetId;
};

struct UdfImageSizes {
  std::uint64_t imageBytes = 0;
  std::uint64_t fileBytes = 0;        // the files' own bytes
  std::uint64_t fileSectors = 0;      // the files, each rounded up to whole 2048-byte sectors
  std::uint64_t metadataSectors = 0;  // the metadata partition's extent (written twice)
  std::uint64_t files = 0;
  std::uint64_t directories = 0;  // with the root
};

// Writes the tree under `folder` (directories and regular files; anything else is refused) to
// `image`. Throws std::runtime_error naming what failed.
UdfImageSizes writeUdfImage(const std::filesystem::path& folder, const std::filesystem::path& image,
                            const UdfImageOptions& options);

}  // namespace orvelane::disc
