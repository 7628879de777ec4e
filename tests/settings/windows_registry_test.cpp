// SPDX-License-Identifier: MIT
#include "orvelane/settings/windows_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "orvelane/testing/fakes.h"

namespace orvelane::settings {
namespace {

constexpr char kKeyPath[] = "Software\\Kandrimo\\Orvelane";

// Forwards to the real registry and records the calls; can refuse a mask or open the key for
// writing with read access only, as a denied key would be.
class RecordingRegistry : public RegistryApi {
 public:
  std::optional<RegKey> openKey(RootKey root, std::string_view path, std::uint32_t mask) override {
    masks.push_back(mask);
    if (mask == refusedMask) return std::nullopt;
    return real.openKey(root, path, mask);
  }
  std::optional<RegKey> createKey(RootKey root, std::string_view path) override {
    if (readOnlyForWriting) return real.openKey(root, path, KEY_READ);
    return real.createKey(root, path);
  }
  RegQuery queryValue(RegKey key, std::string_view name,
                      std::optional<std::span<std::uint8_t>> buffer) override {
    return real.queryValue(key, name, buffer);
  }
  bool setValue(RegKey key, std::string_view name, RegType type,
                std::span<const std::uint8_t> data) override {
    written.emplace_back(name);
    return real.setValue(key, name, type, data);
  }
  bool closeKey(RegKey key) override { return real.closeKey(key); }

  WindowsRegistry real;
  std::vector<std::uint32_t> masks;
  std::vector<std::string> written;
  std::optional<std::uint32_t> refusedMask;
  bool readOnlyForWriting = false;
};

struct StoredValue {
  DWORD type = REG_NONE;
  std::string data;
};

std::optional<StoredValue> stored(const char* name) {
  char data[256] = {};
  DWORD type = REG_NONE;
  DWORD size = sizeof data;
  if (RegGetValueA(HKEY_CURRENT_USER, kKeyPath, name, RRF_RT_ANY | RRF_NOEXPAND, &type, data,
                   &size) != ERROR_SUCCESS)
    return std::nullopt;
  return StoredValue{type, std::string(data, size)};
}

void store(const char* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Each test starts with no settings key and leaves none behind.
class WindowsRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kKeyPath); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kKeyPath); }

  testing::RecordingClipboard clipboard;
  testing::FixedDecimalSeparator separator;
  testing::RecordingShell shell;
  testing::RecordingErrorDisplay errors;
  RecordingRegistry registry;
  TForm1 form{Platform{clipboard, separator, shell, errors, registry}};
};

TEST_F(WindowsRegistryTest, ASaveWritesFifteenTypedValuesInOrderAndTheNextStartLoadsThem) {
  form.windowShown();
  form.mediaTypeSelect.userSelect(0);
  ASSERT_TRUE(form.close());
  EXPECT_EQ(registry.written, testing::kSavedValueNames);
  const auto diskSize = stored("DiskSize");
  ASSERT_TRUE(diskSize);
  EXPECT_EQ(diskSize->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(diskSize->data, std::string("4450", 5));  // with its terminating zero
  const auto audioIndex = stored("AudioIndex");
  ASSERT_TRUE(audioIndex);
  EXPECT_EQ(audioIndex->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(audioIndex->data, std::string(4, '\xFF'));

  RecordingRegistry nextRegistry;
  testing::RecordingErrorDisplay nextErrors;
  TForm1 next{Platform{clipboard, separator, shell, nextErrors, nextRegistry}};
  next.create();
  EXPECT_TRUE(nextErrors.messages.empty());
  EXPECT_EQ(next.mediaTypeSelect.itemIndex(), 0);
  EXPECT_EQ(next.vbrEdit.text(), "4082.44240477283");
  EXPECT_EQ(nextRegistry.masks, std::vector<std::uint32_t>{0x20019});
}

TEST_F(WindowsRegistryTest, TheAccessMasksAreTriedInOrder) {
  form.create();  // no key at all
  EXPECT_EQ(registry.masks, (std::vector<std::uint32_t>{0x20019, 0x20009, 0x0001}));

  store("DiskSize", REG_SZ, "8060", 5);
  RecordingRegistry fallback;
  fallback.refusedMask = 0x20019;
  TForm1 second{Platform{clipboard, separator, shell, errors, fallback}};
  second.create();
  EXPECT_EQ(fallback.masks, (std::vector<std::uint32_t>{0x20019, 0x20009}));
  EXPECT_EQ(second.diskSize.text(), "8060");
  EXPECT_TRUE(errors.messages.empty());
}

// The value is reported and skipped; the values after it still load and are saved again.
TEST_F(WindowsRegistryTest, AValueOfTheWrongTypeCostsOnlyItself) {
  const struct {
    const char* name;
    DWORD type;
    std::string data;
    const char* message;
  } rows[] = {
      {"BitrateAudio", REG_DWORD, std::string("\xC0\0\0\0", 4),
       "Invalid data type for 'BitrateAudio'"},
      {"DiskIndex", REG_SZ, std::string("1", 2), "Invalid data type for 'DiskIndex'"},
      {"MovieH", REG_BINARY, std::string("\x31\0", 2), "Invalid data type for 'MovieH'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RegDeleteTreeA(HKEY_CURRENT_USER, kKeyPath);
    store(row.name, row.type, row.data.data(), static_cast<DWORD>(row.data.size()));
    store("TitlesS", REG_SZ, "40", 3);
    const DWORD audioIndex = 3;
    store("AudioIndex", REG_DWORD, &audioIndex, sizeof audioIndex);
    testing::RecordingErrorDisplay shown;
    RecordingRegistry real;
    TForm1 fresh{Platform{clipboard, separator, shell, shown, real}};
    fresh.create();
    EXPECT_EQ(shown.messages, std::vector<std::string>{row.message});
    EXPECT_EQ(fresh.tSecond.text(), "40");
    EXPECT_EQ(fresh.audioBitrateSelect.itemIndex(), 3);
    fresh.windowShown();
    ASSERT_TRUE(fresh.close());
    EXPECT_EQ(stored("TitlesS")->data, std::string("40", 3));
    EXPECT_EQ(stored("AudioIndex")->data, std::string("\3\0\0\0", 4));
  }
}

TEST_F(WindowsRegistryTest, AKeyDeniedForWritingFailsTheSaveAndKeepsTheWindowOpen) {
  store("Foreign", REG_SZ, "kept", 5);
  registry.readOnlyForWriting = true;
  form.windowShown();
  EXPECT_FALSE(form.close());
  EXPECT_EQ(errors.messages, std::vector<std::string>{"Failed to set data for 'BitrateAudio'"});
  EXPECT_FALSE(stored("BitrateAudio"));

  registry.readOnlyForWriting = false;
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(stored("AudioIndex"));
  EXPECT_EQ(stored("Foreign")->data, std::string("kept", 5));
}

}  // namespace
}  // namespace orvelane::settings
