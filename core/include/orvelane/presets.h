// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

#include "orvelane/contact.h"

namespace orvelane {

struct DiscPreset {
  std::string_view itemText;     // as the disc list shows it
  std::string_view megabytes;    // written into the disc size field
  std::string_view commandName;  // as orvelane-calc --disc takes it, in any letter case
};

// Usable capacities, by the disc list's item index.
inline constexpr std::array<DiscPreset, 6> kDiscPresets{{
    {"DVD-R (4.37 гБайт)", "4450", "dvd"},
    {"DVD-R DL (8.5 гБайт)", "8060", "dvd-dl"},
    {"BD-R (25 гБайт)", "23800", "bd"},
    {"BD-R DL (50 гБайт)", "47600", "bd-dl"},
    {"BD-R XL (100 гБайт)", "95300", "bd-xl"},
    {"BD-R QL (128 гБайт)", "122000", "bd-ql"},
}};

inline constexpr std::array<std::string_view, 15> kAudioBitrates{
    "48",  "56",  "64",  "96",  "112", "128", "160", "192",
    "256", "320", "384", "448", "640", "755", "1509"};

inline constexpr std::array<std::string_view, 6> kCreditsBitrates{"200", "300",  "700",
                                                                  "900", "1200", "1800"};

}  // namespace orvelane
