// SPDX-License-Identifier: MIT
// Reads the built orvelane.exe's resources as Windows itself would, and checks the manifest, the
// version block and the icon group.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One node of a VS_VERSIONINFO tree.
struct VersionNode {
  std::wstring key;
  std::vector<BYTE> value;
  WORD valueLength = 0;
  WORD type = 0;
  std::vector<VersionNode> children;
};

std::size_t alignedTo4(std::size_t offset) {
  return (offset + 3) & ~std::size_t{3};
}

VersionNode parseVersionNode(const BYTE* base, std::size_t offset, std::size_t end) {
  VersionNode node;
  WORD length = 0;
  std::memcpy(&length, base + offset, 2);
  std::memcpy(&node.valueLength, base + offset + 2, 2);
  std::memcpy(&node.type, base + offset + 4, 2);
  const std::size_t nodeEnd = std::min(end, offset + length);
  std::size_t at = offset + 6;
  for (wchar_t c; at + 1 < nodeEnd && (std::memcpy(&c, base + at, 2), c != 0); at += 2)
    node.key.push_back(c);
  at = alignedTo4(at + 2);
  // Text values count their length in characters, binary ones in bytes.
  const std::size_t valueBytes = node.type == 1 ? node.valueLength * 2u : node.valueLength;
  node.value.assign(base + at, base + std::min(nodeEnd, at + valueBytes));
  at = alignedTo4(at + valueBytes);
  while (at + 6 <= nodeEnd) {
    VersionNode child = parseVersionNode(base, at, nodeEnd);
    WORD childLength = 0;
    std::memcpy(&childLength, base + at, 2);
    if (childLength == 0) break;
    node.children.push_back(std::move(child));
    at = alignedTo4(at + childLength);
  }
  return node;
}

std::wstring textValue(const VersionNode& node) {
  std::wstring text(node.value.size() / 2, L'\0');
  std::memcpy(text.data(), node.value.data(), text.size() * 2);
  while (!text.empty() && text.back() == L'\0')
    text.pop_back();
  return text;
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = LoadLibraryExA(ORVELANE_EXE, nullptr,
                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << "cannot load " << ORVELANE_EXE;
  }
  void TearDown() override { FreeLibrary(module); }

  std::vector<BYTE> resource(LPCWSTR type, LPCWSTR name, WORD language) const {
    HRSRC found = FindResourceExW(module, type, name, language);
    if (found == nullptr) return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return {data, data + SizeofResource(module, found)};
  }

  HMODULE module = nullptr;
};

const WORD kRussian = MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA);
const WORD kNeutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);

TEST_F(ResourcesTest, TheManifestAsksForCommonControlsSixAndNothingElse) {
  const std::vector<BYTE> manifest = resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1), kNeutral);
  ASSERT_FALSE(manifest.empty());
  std::ifstream file(ORVELANE_MANIFEST, std::ios::binary);
  std::stringstream expected;
  expected << file.rdbuf();
  const std::string text(manifest.begin(), manifest.end());
  EXPECT_EQ(text, expected.str());
  EXPECT_EQ(text.rfind(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)", 0), 0u);
  EXPECT_NE(
      text.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0" )"
                R"(publicKeyToken="6595b64144ccf1df" language="*" processorArchitecture="*")"),
      std::string::npos);
  for (const char* absent : {"trustInfo", "requestedExecutionLevel", "dpiAware", "compatibility"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

TEST_F(ResourcesTest, TheVersionBlockHoldsTheRussianStringTableInOrder) {
  const std::vector<BYTE> block = resource(MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), kRussian);
  ASSERT_FALSE(block.empty());
  const VersionNode root = parseVersionNode(block.data(), 0, block.size());
  EXPECT_EQ(root.key, L"VS_VERSION_INFO");
  ASSERT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, root.value.data(), sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0u);
  EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed.dwFileFlags, 0u);
  EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed.dwFileSubtype, 0u);
  EXPECT_EQ(fixed.dwFileDateMS | fixed.dwFileDateLS, 0u);

  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& strings = root.children[0];
  EXPECT_EQ(strings.key, L"StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  EXPECT_EQ(strings.children[0].key, L"041904E3");
  const std::vector<std::pair<std::wstring, std::wstring>> expected{
      {L"CompanyName", L"\u0416\u0443\u0432\u0430\u0440\u043D\u0438\u0441"},
      {L"FileDescription", L"" ORVELANE_AUTHOR},
      {L"FileVersion", L"" ORVELANE_VERSION4},
      {L"InternalName", L""},
      {L"LegalCopyright", L"" ORVELANE_AUTHOR_PAGE},
      {L"LegalTrademarks", L"" ORVELANE_AUTHOR_EMAIL},
      {L"OriginalFilename", L""},
      {L"ProductName", L"Orvelane"},
      {L"ProductVersion", L"" ORVELANE_VERSION4},
      {L"Comments", L"" ORVELANE_AUTHOR_EMAIL},
  };
  std::vector<std::pair<std::wstring, std::wstring>> actual;
  for (const VersionNode& entry : strings.children[0].children)
    actual.emplace_back(entry.key, textValue(entry));
  EXPECT_EQ(actual, expected);

  const VersionNode& variables = root.children[1];
  EXPECT_EQ(variables.key, L"VarFileInfo");
  ASSERT_EQ(variables.children.size(), 1u);
  EXPECT_EQ(variables.children[0].key, L"Translation");
  EXPECT_EQ(variables.children[0].value, (std::vector<BYTE>{0x19, 0x04, 0xE3, 0x04}));
}

BOOL CALLBACK takeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
  if (!IS_INTRESOURCE(name)) *reinterpret_cast<std::wstring*>(found) = name;
  return FALSE;
}

TEST_F(ResourcesTest, MainIconIsTheFirstGroupWithTenUncompressed32BitImages) {
  std::wstring first;
  EnumResourceNamesW(module, MAKEINTRESOURCEW(14), takeFirstName,
                     reinterpret_cast<LONG_PTR>(&first));
  EXPECT_EQ(first, L"MAINICON");

  const std::vector<BYTE> group = resource(MAKEINTRESOURCEW(14), L"MAINICON", kRussian);
  ASSERT_GE(group.size(), 6u);
  WORD count = 0;
  std::memcpy(&count, group.data() + 4, 2);
  ASSERT_EQ(count, 10);
  ASSERT_EQ(group.size(), 6u + 14u * count);

  const int sizes[] = {256, 128, 96, 80, 72, 64, 48, 32, 24, 16};
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(sizes[i]);
    const BYTE* entry = group.data() + 6 + 14 * i;
    EXPECT_EQ(entry[0] == 0 ? 256 : entry[0], sizes[i]);
    EXPECT_EQ(entry[1] == 0 ? 256 : entry[1], sizes[i]);
    WORD bits = 0, id = 0;
    std::memcpy(&bits, entry + 6, 2);
    std::memcpy(&id, entry + 12, 2);
    EXPECT_EQ(bits, 32);

    const std::vector<BYTE> image = resource(MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(id), kRussian);
    ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, image.data(), sizeof header);
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));  // a PNG would start with 0x89 'P'
    EXPECT_EQ(header.biWidth, sizes[i]);
    EXPECT_EQ(header.biHeight, 2 * sizes[i]);  // the colour image and its mask
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    const std::size_t maskRow = ((sizes[i] + 31) / 32) * 4;
    EXPECT_EQ(image.size(), sizeof header + 4u * sizes[i] * sizes[i] + maskRow * sizes[i]);
  }
}

}  // namespace
