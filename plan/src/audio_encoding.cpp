// SPDX-License-Identifier: MIT
#include "orvelane/plan/audio_encoding.h"

#include <algorithm>
#include <array>

namespace orvelane::plan {

namespace {

struct CodecRow {
  AudioCodec codec;
  std::string_view name;    // --audio-codec's, and ffmpeg's encoder
  int samplesPerFrame = 0;  // what each packet holds
  std::int64_t mostKbps = 0;
};

// AC-3 frames hold 1536 samples and run from 32 to 640 kbit/s (ATSC A/52, table 5.18); AAC-LC
// frames hold 1024.
constexpr std::array kCodecs{CodecRow{AudioCodec::Ac3, "ac3", 1536, 640},
                             CodecRow{AudioCodec::Aac, "aac", 1024, 512},
                             CodecRow{AudioCodec::Copy, "copy", 0, 0}};

// The bitrates an AC-3 frame header can state (ATSC A/52, table 5.18).
constexpr std::array<std::int64_t, 19> kAc3Kbps{32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                                192, 224, 256, 320, 384, 448, 512, 576, 640};

// Every track encoded is written at 48 kHz: DVD-Video's rate for AC-3, and the one the plan then
// counts the packets of whatever the source's rate.
constexpr int kEncodedSampleRate = 48000;

const CodecRow& rowOf(AudioCodec codec) {
  for (const CodecRow& row : kCodecs)
    if (row.codec == codec) return row;
  return kCodecs.back();
}

// The most a converted track may run at in the container: its players' ceiling, else the codec's.
std::int64_t mostKbps(AudioCodec codec, Container container) {
  const std::int64_t players = plan::rowOf(container).audioMostKbps;
  const std::int64_t own = rowOf(codec).mostKbps;
  return players > 0 ? std::min(players, own) : own;
}

bool takes(Container container, std::string_view codec) {
  const auto& codecs = plan::rowOf(container).audioCodecs;
  return !codecs || std::ranges::find(*codecs, codec) != codecs->end();
}

// The container's own choice for a track that none was given for: copied where its muxer takes
// the codec, else encoded as its row says (a DVD's AC-3).
AudioCodec defaultCodec(const media::AudioStream& stream, Container container) {
  if (takes(container, stream.codec)) return AudioCodec::Copy;
  const auto named = audioCodecNamed(plan::rowOf(container).audioEncodedAs);
  return named.value_or(AudioCodec::Copy);
}

AudioCodec codecOf(const media::AudioStream& stream, std::size_t track, const AudioChoices& choices,
                   Container container) {
  return track < choices.codecs.size() ? choices.codecs[track] : defaultCodec(stream, container);
}

}  // namespace

std::optional<AudioCodec> audioCodecNamed(std::string_view name) {
  for (const CodecRow& row : kCodecs)
    if (row.name == name) return row.codec;
  return std::nullopt;
}

std::string audioCodecNames() {
  std::string names;
  for (const CodecRow& row : kCodecs)
    names += (names.empty() ? "" : ", ") + std::string(row.name);
  return names;
}

// AC-3: 192 kbit/s for mono and stereo and 448 for more channels, what DVD-Video's discs commonly
// carry (Dolby's DVD encoding practice; 448 is also the most DVD-Video allows of AC-3). AAC: 64
// kbit/s a channel, FFmpeg's AAC encoding guide's rule of thumb (trac.ffmpeg.org/wiki/Encode/AAC).
std::int64_t defaultAudioKbps(AudioCodec codec, int channels, Container container) {
  const int known = channels > 0 ? channels : 2;
  std::int64_t kbps = 0;
  if (codec == AudioCodec::Ac3) kbps = known <= 2 ? 192 : 448;
  if (codec == AudioCodec::Aac) kbps = 64 * std::int64_t{known};
  return std::min(kbps, mostKbps(codec, container));
}

std::optional<std::string> audioKbpsProblem(AudioCodec codec, std::int64_t kbps,
                                            Container container) {
  const std::int64_t most = mostKbps(codec, container);
  if (codec == AudioCodec::Ac3) {
    if (std::ranges::find(kAc3Kbps, kbps) == kAc3Kbps.end() || kbps > most) {
      std::string rates;
      for (const std::int64_t rate : kAc3Kbps)
        if (rate <= most) rates += (rates.empty() ? "" : ", ") + std::to_string(rate);
      return "is not an AC-3 bitrate that " + std::string(nameOf(container)) + " takes (" + rates +
             ")";
    }
    return std::nullopt;
  }
  if (codec == AudioCodec::Aac && (kbps < 16 || kbps > most))
    return "is not an AAC bitrate (16 to " + std::to_string(most) + ")";
  return std::nullopt;
}

std::optional<std::string> audioCodecProblem(AudioCodec codec, Container container) {
  if (codec == AudioCodec::Copy || takes(container, rowOf(codec).name)) return std::nullopt;
  return std::string(rowOf(codec).name) + " cannot go into " + std::string(nameOf(container)) +
         ", whose players take " + std::string(plan::rowOf(container).audioEncodedAs);
}

std::optional<AudioEncoding> audioEncodingOf(const media::AudioStream& stream, std::size_t track,
                                             const AudioChoices& choices, Container container) {
  const AudioCodec codec = codecOf(stream, track, choices, container);
  if (codec == AudioCodec::Copy) return std::nullopt;
  const std::int64_t kbps = track < choices.kbps.size()
                                ? choices.kbps[track]
                                : defaultAudioKbps(codec, stream.channels, container);
  return AudioEncoding{rowOf(codec).name, kbps, kEncodedSampleRate};
}

media::AudioStream encodedStream(const media::AudioStream& stream, const AudioEncoding& encoding) {
  media::AudioStream encoded = stream;
  encoded.bitsPerSecond = encoding.kbps * 1000;
  encoded.source = media::FigureSource::CodecHeader;
  const int samples = rowOf(*audioCodecNamed(encoding.encoder)).samplesPerFrame;
  encoded.packetsPerSecond = media::Fraction{encoding.sampleRate, samples};
  encoded.bytes = std::nullopt;
  encoded.codec = std::string(encoding.encoder);
  return encoded;
}

std::variant<EncodedAudio, AudioChoiceProblem> encodedAudio(
    const std::vector<media::AudioStream>& kept, const AudioChoices& choices, Container container) {
  for (const auto& [option, given] : {std::pair{"--audio-codec", choices.codecs.size()},
                                      std::pair{"--audio-bitrate", choices.kbps.size()}}) {
    if (given > kept.size()) {
      AudioChoiceProblem problem;
      problem.option = option;
      problem.given = given;
      problem.tracks = kept.size();
      return problem;
    }
  }
  EncodedAudio out;
  for (std::size_t track = 0; track < kept.size(); ++track) {
    const auto encoding = audioEncodingOf(kept[track], track, choices, container);
    if (!encoding && track < choices.kbps.size()) {
      AudioChoiceProblem problem;
      problem.kind = AudioChoiceProblem::Kind::BitrateOfCopy;
      problem.option = "--audio-bitrate";
      problem.track = track;
      problem.codec = kept[track].codec;
      return problem;
    }
    out.streams.push_back(encoding ? encodedStream(kept[track], *encoding) : kept[track]);
    out.encodings.push_back(encoding);
  }
  return out;
}

}  // namespace orvelane::plan
