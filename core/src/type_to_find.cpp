// SPDX-License-Identifier: MIT
#include "orvelane/type_to_find.h"

#include "orvelane/utf8.h"

namespace orvelane {

namespace {

// Simple case folding for the scripts the lists are written in: Latin and Cyrillic.
char32_t foldCase(char32_t c) {
  // Each range moves by a fixed offset: 32 for A to Z and А to Я, 80 for Ѐ to Џ. Other characters
  // are compared as they are.
  if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
  if (c >= U'А' && c <= U'Я') return c + (U'а' - U'А');
  if (c >= U'Ѐ' && c <= U'Џ') return c + (U'ѐ' - U'Ѐ');
  return c;
}

bool startsWithFolded(const std::u32string& text, const std::u32string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (foldCase(text[i]) != foldCase(prefix[i])) return false;
  }
  return true;
}

}  // namespace

// The pause is measured from the last key, not the first, so a prefix can go on growing while keys
// follow each other quickly enough.
void TypeToFind::startNewPrefixAfterPause(Clock::time_point at) {
  if (!lastKey_ || at - *lastKey_ >= kPause) prefix_.clear();
  lastKey_ = at;
}

std::optional<int> TypeToFind::search(const std::vector<std::string>& items) const {
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Searches from the top whatever is selected now. Decoding first makes a Cyrillic letter one
    // character, as it is in prefix_.
    if (startsWithFolded(utf8::decode(items[i]), prefix_)) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> TypeToFind::character(char32_t typed, Clock::time_point at,
                                         const std::vector<std::string>& items) {
  startNewPrefixAfterPause(at);
  // Stays in the prefix even when nothing matches, so further letters fail too until a backspace
  // or a pause.
  prefix_ += typed;
  return search(items);
}

std::optional<int> TypeToFind::backspace(Clock::time_point at,
                                         const std::vector<std::string>& items) {
  startNewPrefixAfterPause(at);
  // Removes one whole character, as prefix_ holds code points and not bytes.
  if (!prefix_.empty()) prefix_.pop_back();
  // An empty prefix, whether just emptied or cleared by the pause, selects the first item if there
  // is one.
  if (prefix_.empty()) return items.empty() ? std::nullopt : std::optional<int>(0);
  return search(items);
}

}  // namespace orvelane
