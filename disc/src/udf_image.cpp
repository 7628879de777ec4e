// SPDX-License-Identifier: MIT
#include "orvelane/disc/udf_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "orvelane/disc/udf_descriptors.h"

namespace orvelane::disc {

namespace {

using namespace udf;
namespace fs = std::filesystem;

// Where things go, in 2048-byte sectors. The partition starts on a 32-sector (64 KiB) boundary,
// Blu-ray's ECC block, as do both copies of the metadata and the files' data. The mirror comes
// first and the metadata file last, after the files: the two lie apart, and a reader that takes
// the end of the last extent it reads for the end of the filesystem (7-Zip) finds only the
// closing anchor after it.
constexpr std::uint32_t kMainSequence = 32;
constexpr std::uint32_t kReserveSequence = 48;
constexpr std::uint32_t kIntegritySequence = 64;
constexpr std::uint32_t kFirstAnchor = 256;
constexpr std::uint32_t kPartitionStart = 288;
constexpr std::uint32_t kAlignment = 32;
constexpr std::uint16_t kPhysical = 0;  // partition reference numbers
constexpr std::uint16_t kMetadata = 1;
// The largest extent a 30-bit length holds in whole sectors.
constexpr std::uint64_t kMaxExtentBytes = 0x40000000u - kSectorBytes;
constexpr std::size_t kEntryHeaderBytes = 216;  // an extended file entry before its descriptors

struct Node {
  std::string name;
  fs::path source;
  bool directory = false;
  std::uint64_t size = 0;
  std::size_t parent = 0;
  std::vector<std::size_t> children;
  std::uint64_t uniqueId = 0;
  std::uint32_t entryBlock = 0;  // metadata partition
  std::uint32_t dataBlock = 0;   // directories: metadata partition; files: physical partition
  std::uint32_t fidBytes = 0;
};

std::uint64_t sectorsOf(std::uint64_t bytes) {
  return (bytes + kSectorBytes - 1) / kSectorBytes;
}
std::uint64_t alignUp(std::uint64_t sectors) {
  return (sectors + kAlignment - 1) / kAlignment * kAlignment;
}
std::uint32_t fidLength(std::size_t nameBytes) {
  return static_cast<std::uint32_t>((38 + nameBytes + 3) & ~std::size_t{3});
}

void scan(std::vector<Node>& nodes, std::size_t at) {
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(nodes[at].source))
    entries.push_back(entry);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  for (const auto& entry : entries) {
    Node node;
    node.name = entry.path().filename().string();
    node.source = entry.path();
    node.parent = at;
    const fs::file_status status = entry.symlink_status();
    if (fs::is_directory(status)) {
      node.directory = true;
    } else if (fs::is_regular_file(status)) {
      node.size = entry.file_size();
    } else {
      throw std::runtime_error(entry.path().string() + ": neither a directory nor a regular file");
    }
    compressedName(node.name);  // refuses a name UDF cannot hold before anything is written
    nodes.push_back(node);
    const std::size_t index = nodes.size() - 1;
    nodes[at].children.push_back(index);
    if (nodes[index].directory) scan(nodes, index);
  }
}

std::string defaultVolumeSetId(const std::vector<Node>& nodes, const UdfImageOptions& options) {
  std::uint32_t hash = 2166136261u;  // FNV-1a over the label, the names and the sizes
  auto mix = [&hash](std::string_view text) {
    for (char c : text)
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  };
  mix(options.label);
  for (const Node& node : nodes) {
    mix(node.name);
    mix(std::to_string(node.size));
  }
  char id[17];
  std::snprintf(id, sizeof id, "%08x%08x", static_cast<std::uint32_t>(options.time), hash);
  return id;
}

// The image file, sized first so that whatever is not written reads as zeros: runs of zeros in
// the files are skipped, and on filesystems with holes the image stays as sparse as its files.
class Image {
 public:
  Image(const fs::path& path, std::uint64_t sectors) : path_(path) {
    out_.open(path, std::ios::binary | std::ios::trunc | std::ios::out);
    if (!out_) fail("cannot create");
    out_.close();
    std::error_code error;
    fs::resize_file(path, sectors * kSectorBytes, error);
    if (error) throw std::runtime_error(path.string() + ": cannot size: " + error.message());
    out_.open(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out_) fail("cannot open");
  }

  void write(std::uint64_t sector, const std::uint8_t* bytes, std::size_t count) {
    writeAt(sector * kSectorBytes, bytes, count);
  }
  void copy(std::uint64_t sector, const fs::path& source, std::uint64_t size) {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw std::runtime_error(source.string() + ": cannot open");
    std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
    const std::vector<std::uint8_t> zeros(buffer.size(), 0);
    for (std::uint64_t done = 0; done < size;) {
      const auto want =
          static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - done));
      in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(want));
      if (static_cast<std::size_t>(in.gcount()) != want)
        throw std::runtime_error(source.string() + ": cannot read (did it change?)");
      if (std::memcmp(buffer.data(), zeros.data(), want) != 0)
        writeAt(sector * kSectorBytes + done, buffer.data(), want);
      done += want;
    }
  }
  void close() {
    out_.close();
    if (!out_) fail("cannot write");
  }

 private:
  void writeAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count) {
    out_.seekp(static_cast<std::streamoff>(offset));
    out_.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    if (!out_) fail("cannot write");
  }
  [[noreturn]] void fail(const char* what) const {
    throw std::runtime_error(path_.string() + ": " + what);
  }
  fs::path path_;
  std::fstream out_;
};

using Sector = std::vector<std::uint8_t>;
Sector blankSector() {
  return Sector(kSectorBytes, 0);
}

struct EntryFields {
  std::uint8_t fileType = 5;  // 4 directory, 5 file, 250 metadata, 251 its mirror
  std::uint16_t adType = 0;   // 0 short, 1 long
  std::uint64_t length = 0;
  std::uint16_t links = 1;
  std::uint32_t permissions = 0x1084;  // read for all
  std::uint64_t uniqueId = 0;
  std::vector<std::uint8_t> descriptors;
};

void putEntry(std::uint8_t* at, std::uint32_t location, const EntryFields& entry,
              std::int64_t time) {
  if (kEntryHeaderBytes + entry.descriptors.size() > kSectorBytes)
    throw std::runtime_error("a file has too many extents for one file entry");
  put16(at + 20, 4);  // strategy 4: one entry, rewritten in place
  put16(at + 24, 1);
  at[27] = entry.fileType;
  put16(at + 34, entry.adType);
  put32(at + 44, entry.permissions);
  put16(at + 48, entry.links);
  put64(at + 56, entry.length);
  put64(at + 64, entry.length);
  put64(at + 72, sectorsOf(entry.length));
  for (std::size_t field : {80u, 92u, 104u, 116u})
    putTimestamp(at + field, time);
  put32(at + 128, 1);  // checkpoint
  putImplementationEntity(at + 168);
  put64(at + 200, entry.uniqueId);
  put32(at + 212, static_cast<std::uint32_t>(entry.descriptors.size()));
  std::copy(entry.descriptors.begin(), entry.descriptors.end(), at + kEntryHeaderBytes);
  finishTag(at, 266, location, kEntryHeaderBytes + entry.descriptors.size());
}

std::vector<std::uint8_t> shortAd(std::uint32_t length, std::uint32_t block) {
  std::vector<std::uint8_t> ad(8, 0);
  putShortAd(ad.data(), length, block);
  return ad;
}

struct Layout {
  std::uint32_t metadataBlocks = 0;
  std::uint32_t dataStart = 0;  // physical partition blocks
  std::uint32_t metadataStart = 0;
  std::uint32_t partitionLength = 0;
  std::uint64_t nextUniqueId = 16;
};

Layout lay(std::vector<Node>& nodes) {
  Layout layout;
  std::uint32_t block = 2;  // after the file set descriptor and its terminator
  for (Node& node : nodes) {
    node.entryBlock = block++;
    node.uniqueId = &node == &nodes.front() ? 0 : layout.nextUniqueId++;
    if (!node.directory) continue;
    node.fidBytes = fidLength(0);
    for (std::size_t child : node.children)
      node.fidBytes += fidLength(compressedName(nodes[child].name).size());
    node.dataBlock = block;
    block += static_cast<std::uint32_t>(sectorsOf(node.fidBytes));
  }
  layout.metadataBlocks = static_cast<std::uint32_t>(alignUp(block));
  layout.dataStart = kAlignment + layout.metadataBlocks;
  std::uint64_t cursor = layout.dataStart;
  for (Node& node : nodes) {
    if (node.directory) continue;
    node.dataBlock = static_cast<std::uint32_t>(cursor);
    cursor += sectorsOf(node.size);
  }
  layout.metadataStart = static_cast<std::uint32_t>(alignUp(cursor));
  const std::uint64_t length = std::uint64_t{layout.metadataStart} + layout.metadataBlocks;
  if (kPartitionStart + length + 1 > 0xFFFFFFFFu)
    throw std::runtime_error("the tree is too big for a UDF image");
  layout.partitionLength = static_cast<std::uint32_t>(length);
  return layout;
}

// The metadata partition's extent: the file set, then each directory's entry and identifiers and
// each file's entry, in the tree's order.
std::vector<std::uint8_t> metadataExtent(const std::vector<Node>& nodes, const Layout& layout,
                                         const UdfImageOptions& options) {
  std::vector<std::uint8_t> extent(std::size_t{layout.metadataBlocks} * kSectorBytes, 0);
  std::uint8_t* fsd = extent.data();
  putTimestamp(fsd + 16, options.time);
  put16(fsd + 28, 3);
  put16(fsd + 30, 3);
  put32(fsd + 32, 1);
  put32(fsd + 36, 1);
  putCharspec(fsd + 48);
  putDstring(fsd + 112, 128, options.label);
  putCharspec(fsd + 240);
  putDstring(fsd + 304, 32, options.label);
  putLongAd(fsd + 400, kSectorBytes, nodes.front().entryBlock, kMetadata);
  putDomainEntity(fsd + 416);
  finishTag(fsd, 256, 0, 512);
  finishTag(extent.data() + kSectorBytes, 8, 1, 512);

  for (const Node& node : nodes) {
    EntryFields entry;
    entry.uniqueId = node.uniqueId;
    if (node.directory) {
      std::vector<std::uint8_t> fids(node.fidBytes, 0);
      std::size_t at = 0;
      auto addFid = [&](const Node& target, std::uint8_t characteristics,
                        const std::vector<std::uint8_t>& name) {
        std::uint8_t* fid = fids.data() + at;
        put16(fid + 16, 1);
        fid[18] = characteristics;
        fid[19] = static_cast<std::uint8_t>(name.size());
        putLongAd(fid + 20, kSectorBytes, target.entryBlock, kMetadata,
                  static_cast<std::uint32_t>(target.uniqueId));
        std::copy(name.begin(), name.end(), fid + 38);
        const std::uint32_t length = fidLength(name.size());
        finishTag(fid, 257, node.dataBlock + static_cast<std::uint32_t>(at / kSectorBytes), length);
        at += length;
      };
      addFid(nodes[node.parent], 0x0A, {});
      for (std::size_t child : node.children)
        addFid(nodes[child], nodes[child].directory ? 0x02 : 0x00,
               compressedName(nodes[child].name));
      std::memcpy(extent.data() + std::size_t{node.dataBlock} * kSectorBytes, fids.data(),
                  fids.size());
      entry.fileType = 4;
      entry.length = node.fidBytes;
      entry.permissions = 0x14A5;  // read and search for all
      entry.links = 1;
      for (std::size_t child : node.children)
        entry.links += nodes[child].directory ? 1 : 0;
      entry.descriptors = shortAd(node.fidBytes, node.dataBlock);
    } else {
      entry.adType = 1;
      entry.length = node.size;
      for (std::uint64_t done = 0; done < node.size; done += kMaxExtentBytes) {
        const std::uint64_t bytes = std::min(kMaxExtentBytes, node.size - done);
        std::uint8_t ad[16] = {};
        putLongAd(ad, static_cast<std::uint32_t>(bytes),
                  node.dataBlock + static_cast<std::uint32_t>(done / kSectorBytes), kPhysical);
        entry.descriptors.insert(entry.descriptors.end(), ad, ad + 16);
      }
    }
    putEntry(extent.data() + std::size_t{node.entryBlock} * kSectorBytes, node.entryBlock, entry,
             options.time);
  }
  return extent;
}

void writeVolumeSequence(Image& image, std::uint32_t start, const Layout& layout,
                         const std::string& volumeSetId, const UdfImageOptions& options) {
  Sector pvd = blankSector();
  put32(pvd.data() + 16, 0);
  putDstring(pvd.data() + 24, 32, options.label);
  put16(pvd.data() + 56, 1);
  put16(pvd.data() + 58, 1);
  put16(pvd.data() + 60, 2);
  put16(pvd.data() + 62, 2);
  put32(pvd.data() + 64, 1);
  put32(pvd.data() + 68, 1);
  putDstring(pvd.data() + 72, 128, volumeSetId + options.label);
  putCharspec(pvd.data() + 200);
  putCharspec(pvd.data() + 264);
  putImplementationEntity(pvd.data() + 344);
  putTimestamp(pvd.data() + 376, options.time);
  putImplementationEntity(pvd.data() + 388);
  put16(pvd.data() + 488, 1);  // the volume set's name is common to its volumes
  finishTag(pvd.data(), 1, start, 512);
  image.write(start, pvd.data(), kSectorBytes);

  Sector iuvd = blankSector();
  put32(iuvd.data() + 16, 1);
  putUdfEntity(iuvd.data() + 20, "*UDF LV Info");
  putCharspec(iuvd.data() + 52);
  putDstring(iuvd.data() + 116, 128, options.label);
  putImplementationEntity(iuvd.data() + 352);
  finishTag(iuvd.data(), 4, start + 1, 512);
  image.write(start + 1, iuvd.data(), kSectorBytes);

  Sector pd = blankSector();
  put32(pd.data() + 16, 2);
  put16(pd.data() + 20, 1);  // allocated
  std::memcpy(pd.data() + 25, "+NSR03", 6);
  put32(pd.data() + 184, 1);  // read-only
  put32(pd.data() + 188, kPartitionStart);
  put32(pd.data() + 192, layout.partitionLength);
  putImplementationEntity(pd.data() + 196);
  finishTag(pd.data(), 5, start + 2, 512);
  image.write(start + 2, pd.data(), kSectorBytes);

  Sector lvd = blankSector();
  std::uint8_t* l = lvd.data();
  put32(l + 16, 3);
  putCharspec(l + 20);
  putDstring(l + 84, 128, options.label);
  put32(l + 212, kSectorBytes);
  putDomainEntity(l + 216);
  putLongAd(l + 248, kSectorBytes, 0, kMetadata);  // the file set descriptor
  put32(l + 264, 6 + 64);
  put32(l + 268, 2);
  putImplementationEntity(l + 272);
  put32(l + 432, 2 * kSectorBytes);
  put32(l + 436, kIntegritySequence);
  std::uint8_t* physical = l + 440;
  physical[0] = 1;
  physical[1] = 6;
  put16(physical + 2, 1);
  put16(physical + 4, 0);
  std::uint8_t* metadata = physical + 6;
  metadata[0] = 2;
  metadata[1] = 64;
  putUdfEntity(metadata + 4, "*UDF Metadata Partition");
  put16(metadata + 36, 1);
  put16(metadata + 38, 0);
  put32(metadata + 40, 0);            // the metadata file's entry, in the physical partition
  put32(metadata + 44, 1);            // its mirror's
  put32(metadata + 48, 0xFFFFFFFFu);  // no bitmap: nothing is ever allocated on a read-only image
  put32(metadata + 52, kAlignment);
  put16(metadata + 56, kAlignment);
  metadata[58] = 1;  // the mirror is a copy of its own
  finishTag(l, 6, start + 3, 440 + 70);
  image.write(start + 3, l, kSectorBytes);

  Sector usd = blankSector();
  put32(usd.data() + 16, 4);
  finishTag(usd.data(), 7, start + 4, 24);
  image.write(start + 4, usd.data(), kSectorBytes);

  Sector td = blankSector();
  finishTag(td.data(), 8, start + 5, 512);
  image.write(start + 5, td.data(), kSectorBytes);
}

void writeIntegrity(Image& image, const std::vector<Node>& nodes, const Layout& layout,
                    const UdfImageOptions& options) {
  Sector lvid = blankSector();
  std::uint8_t* v = lvid.data();
  putTimestamp(v + 16, options.time);
  put32(v + 28, 1);  // closed
  put64(v + 40, layout.nextUniqueId);
  put32(v + 72, 2);
  put32(v + 76, 46);
  put32(v + 80, 0);  // free space of each partition
  put32(v + 84, 0);
  put32(v + 88, layout.partitionLength);
  put32(v + 92, layout.metadataBlocks);
  putImplementationEntity(v + 96);
  const auto directories = static_cast<std::uint32_t>(
      std::count_if(nodes.begin(), nodes.end(), [](const Node& n) { return n.directory; }));
  put32(v + 128, static_cast<std::uint32_t>(nodes.size()) - directories);
  put32(v + 132, directories);
  put16(v + 136, kUdfRevision);
  put16(v + 138, kUdfRevision);
  put16(v + 140, kUdfRevision);
  finishTag(v, 9, kIntegritySequence, 96 + 46);
  image.write(kIntegritySequence, v, kSectorBytes);
  Sector td = blankSector();
  finishTag(td.data(), 8, kIntegritySequence + 1, 512);
  image.write(kIntegritySequence + 1, td.data(), kSectorBytes);
}

void writeAnchor(Image& image, std::uint32_t sector) {
  Sector avdp = blankSector();
  put32(avdp.data() + 16, 16 * kSectorBytes);
  put32(avdp.data() + 20, kMainSequence);
  put32(avdp.data() + 24, 16 * kSectorBytes);
  put32(avdp.data() + 28, kReserveSequence);
  finishTag(avdp.data(), 2, sector, 512);
  image.write(sector, avdp.data(), kSectorBytes);
}

}  // namespace

UdfImageSizes writeUdfImage(const fs::path& folder, const fs::path& image,
                            const UdfImageOptions& options) {
  if (!fs::is_directory(folder)) throw std::runtime_error(folder.string() + ": not a folder");
  std::vector<Node> nodes(1);
  nodes.front().directory = true;
  nodes.front().source = folder;
  scan(nodes, 0);
  const Layout layout = lay(nodes);
  const std::string volumeSetId =
      options.volumeSetId.empty() ? defaultVolumeSetId(nodes, options) : options.volumeSetId;

  const std::uint32_t lastSector = kPartitionStart + layout.partitionLength;
  Image out(image, std::uint64_t{lastSector} + 1);
  for (std::uint32_t i = 0; i < 3; ++i) {
    Sector vrs = blankSector();
    std::memcpy(vrs.data() + 1, i == 0 ? "BEA01" : i == 1 ? "NSR03" : "TEA01", 5);
    vrs[6] = 1;
    out.write(16 + i, vrs.data(), kSectorBytes);
  }
  writeVolumeSequence(out, kMainSequence, layout, volumeSetId, options);
  writeVolumeSequence(out, kReserveSequence, layout, volumeSetId, options);
  writeIntegrity(out, nodes, layout, options);
  writeAnchor(out, kFirstAnchor);
  writeAnchor(out, lastSector);

  for (std::uint32_t copy = 0; copy < 2; ++copy) {
    Sector entry = blankSector();
    EntryFields fields;
    fields.fileType = copy == 0 ? 250 : 251;
    fields.length = std::uint64_t{layout.metadataBlocks} * kSectorBytes;
    fields.permissions = 0;
    fields.descriptors = shortAd(static_cast<std::uint32_t>(fields.length),
                                 copy == 0 ? layout.metadataStart : kAlignment);
    putEntry(entry.data(), copy, fields, options.time);
    out.write(kPartitionStart + copy, entry.data(), kSectorBytes);
  }
  const std::vector<std::uint8_t> metadata = metadataExtent(nodes, layout, options);
  out.write(kPartitionStart + kAlignment, metadata.data(), metadata.size());
  out.write(kPartitionStart + layout.metadataStart, metadata.data(), metadata.size());

  UdfImageSizes sizes;
  for (const Node& node : nodes) {
    if (node.directory) {
      ++sizes.directories;
      continue;
    }
    ++sizes.files;
    sizes.fileBytes += node.size;
    sizes.fileSectors += sectorsOf(node.size);
    out.copy(kPartitionStart + node.dataBlock, node.source, node.size);
  }
  out.close();
  sizes.imageBytes = (std::uint64_t{lastSector} + 1) * kSectorBytes;
  sizes.metadataSectors = layout.metadataBlocks;
  return sizes;
}

}  // namespace orvelane::disc
