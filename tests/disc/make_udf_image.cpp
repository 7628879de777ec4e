// SPDX-License-Identifier: MIT
// make_udf_image FOLDER IMAGE LABEL [UNIX-TIME [VOLUME-SET-ID]]
// Writes FOLDER as a UDF 2.50 image and prints its sizes: the image's bytes, the files' bytes and
// sectors, and the metadata partition's sectors.
#include <cstdlib>
#include <iostream>

#include "orvelane/disc/udf_image.h"

int main(int argc, char** argv) {
  using namespace orvelane::disc;
  if (argc < 4 || argc > 6) {
    std::cerr << "usage: make_udf_image FOLDER IMAGE LABEL [UNIX-TIME [VOLUME-SET-ID]]\n";
    return 2;
  }
  UdfImageOptions options;
  options.label = argv[3];
  options.time = argc > 4 ? std::atoll(argv[4]) : 0;
  if (argc > 5) options.volumeSetId = argv[5];
  try {
    const UdfImageSizes sizes = writeUdfImage(argv[1], argv[2], options);
    std::cout << "image_bytes " << sizes.imageBytes << "\nfile_bytes " << sizes.fileBytes
              << "\nfile_sectors " << sizes.fileSectors << "\nmetadata_sectors "
              << sizes.metadataSectors << "\nfiles " << sizes.files << "\ndirectories "
              << sizes.directories << "\n";
  } catch (const std::exception& error) {
    std::cerr << "make_udf_image: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
