// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orvelane/clipboard.h"
#include "orvelane/decimal_separator.h"
#include "orvelane/error_display.h"
#include "orvelane/exception.h"
#include "orvelane/form1.h"
#include "orvelane/messages.h"
#include "orvelane/registry_api.h"
#include "orvelane/shell.h"

namespace orvelane::testing {

class RecordingClipboard : public Clipboard {
 public:
  void setText(const std::string& text) override {
    if (unavailable) throw Exception(std::string(messages::kCannotOpenClipboard));
    texts.push_back(text);
  }
  std::vector<std::string> texts;
  bool unavailable = false;
};

class FixedDecimalSeparator : public DecimalSeparatorSource {
 public:
  char32_t decimalSeparator() const override { return separator; }
  char32_t separator = U'.';
};

class RecordingShell : public Shell {
 public:
  void openUrl(const std::string& url) noexcept override { urls.push_back(url); }
  std::vector<std::string> urls;
};

class RecordingErrorDisplay : public ErrorDisplay {
 public:
  void showError(const std::string& message) override {
    messages.push_back(message);
    if (whileShown) whileShown();
  }
  std::vector<std::string> messages;
  // What happens while the box would be open (a real one runs an event loop of its own).
  std::function<void()> whileShown;
};

// An in-memory registry holding the values of one key, with the calls it was asked to make.
class MemoryRegistry : public RegistryApi {
 public:
  struct Value {
    RegType type;
    std::vector<std::uint8_t> data;
  };

  std::optional<RegKey> openKey(RootKey, std::string_view path, std::uint32_t mask) override;
  std::optional<RegKey> createKey(RootKey, std::string_view path) override;
  RegQuery queryValue(RegKey key, std::string_view name,
                      std::optional<std::span<std::uint8_t>> buffer) override;
  bool setValue(RegKey key, std::string_view name, RegType type,
                std::span<const std::uint8_t> data) override;
  bool closeKey(RegKey key) override;

  void putText(const std::string& name, std::string_view text, RegType type = RegType::Sz);
  void putDword(const std::string& name, std::int32_t value);
  std::optional<std::string> text(const std::string& name) const;
  std::optional<std::int32_t> dword(const std::string& name) const;

  bool keyExists = false;
  std::vector<std::uint32_t> deniedMasks;  // openKey fails with these
  bool creationDenied = false;
  std::optional<std::size_t> failingWrite;  // the write, counted from 0, that fails
  bool failingClose = false;                // a close loses what was written since the opening
  std::map<std::string, Value> values;
  std::vector<std::string> writtenNames;   // in the order they were written
  std::vector<std::uint32_t> openedMasks;  // every mask openKey was tried with
  int openKeys = 0;                        // keys opened and not yet closed
};

// The values every save writes, in the order it writes them.
inline const std::vector<std::string> kSavedValueNames{
    "BitrateAudio", "BitrateTitles", "DiskSize",    "Overhead",  "AuthorPage",
    "AuthorEmail",  "MovieH",        "MovieM",      "MovieS",    "TitlesH",
    "TitlesM",      "TitlesS",       "TitlesIndex", "DiskIndex", "AudioIndex"};

// A form on recording fakes.
struct FormFixture {
  RecordingClipboard clipboard;
  FixedDecimalSeparator separator;
  RecordingShell shell;
  RecordingErrorDisplay errors;
  MemoryRegistry registry;
  TForm1 form{Platform{clipboard, separator, shell, errors, registry}};
};

}  // namespace orvelane::testing
