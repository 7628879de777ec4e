// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// What ffmpeg says on stderr, counted by kind. None of it changes ffmpeg's exit status: a DVD
// muxer that sends packs too late, or an encoder that overruns its buffer, still ends with 0.
// Run at "-loglevel repeat+level+warning", each line comes once, with its level in brackets.
namespace orvelane::encoder {

class FfmpegWarnings {
 public:
  enum class Kind {
    BufferUnderflow,       // the DVD muxer's: a pack that reaches the player too late
    RateControlUnderflow,  // mpeg2video's "rc buffer underflow": the video overruns its buffer
    PacketTooLarge,        // the DVD muxer's: a packet larger than a pack holds
    NonMonotonicDts,       // decode times that go back in the file
    DtsBeforePcr,          // the TS muxer's "dts < pcr"
    RateControl,           // x264's "2pass curve failed to converge", and the like
    Other,                 // any other warning or error
  };
  static constexpr std::size_t kKinds = 7;

  void count(std::string_view line);
  void add(const FfmpegWarnings& other);
  std::int64_t of(Kind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  // What leaves a stream that players cannot hold: in a file written, the encode fails.
  bool unplayable() const;
  // "2541 buffer underflows, 3 rc buffer underflows": each unplayable kind said, with its count.
  std::string unplayableText() const;
  // The kinds said, with their counts: the unplayable ones too. Empty where there were none.
  std::string summaryText() const;
  bool empty() const;
  // The first warning of no known kind, as ffmpeg wrote it, without its level: what a count
  // alone would not tell.
  const std::string& firstOther() const { return firstOther_; }

 private:
  std::array<std::int64_t, kKinds> counts_{};
  std::string firstOther_;
};

}  // namespace orvelane::encoder
