// SPDX-License-Identifier: MIT
#include "orvelane/plan/container_overhead.h"

#include <algorithm>
#include <array>
#include <map>

namespace orvelane::plan {

namespace {

using boost::multiprecision::cpp_int;

Rational bytesPerFrame(const Rational& kbps, const Rational& perSecond) {
  return perSecond > 0 ? kbps * kBytesPerKilobit / perSecond : Rational(0);
}

using Added = ContainerBytes;

// Keyframes come at most every 0.4 s: the shortest GOP a DVD's VOBU allows, and shorter than
// Blu-ray's longest. Each costs a container a little: a cluster and a cue point, a sync sample,
// the parameter sets again.
const Rational kKeyframesPerSecond(5, 2);

// Matroska: every frame a SimpleBlock (ID, size, track, timecode, flags), no lacing; a cluster
// and a cue point at each keyframe (ffmpeg starts a cluster there), with its CRC, and a cluster
// every 5 s besides; headers, track codec data and the void mkvmerge leaves for tags and chapters.
int vintLength(const Rational& value) {
  int length = 1;
  while (length < 8 && value >= Rational((cpp_int(1) << (7 * length)) - 1))
    ++length;
  return length;
}
Rational blockBytes(const Rational& frameBytes) {
  return 1 + vintLength(frameBytes + 4) + 4;
}
Added matroska(const MuxedFilm& film, const Rational& videoKbps) {
  // A keyframe is many times the average frame: its size field is sized for twice the average.
  const Rational videoFrame = 2 * bytesPerFrame(videoKbps, film.framesPerSecond);
  Rational perSecond = film.framesPerSecond * blockBytes(videoFrame);
  for (const auto* streams : {&film.audio, &film.subtitles}) {
    for (const StreamRate& stream : *streams) {
      const Rational frame = 2 * bytesPerFrame(stream.kbps, stream.packetsPerSecond);
      perSecond += stream.packetsPerSecond * blockBytes(frame);
    }
  }
  return {perSecond + kKeyframesPerSecond * (24 + 26) + Rational(24, 5), 8192};
}

// How ffmpeg interleaves tracks of steady packet rates, by time and then by track: each track's
// chunks (runs of its samples one after another in the file) and the changes in their length,
// each a second, from a stretch of kSeconds.
struct Interleaving {
  std::vector<std::int64_t> chunks;
  std::vector<std::int64_t> lengthChanges;
  static constexpr std::int64_t kSeconds = 20;
};
Interleaving interleaveAnew(const std::vector<Rational>& rates) {
  struct Packet {
    double at;
    std::size_t track;
    bool operator<(const Packet& other) const {
      return at != other.at ? at < other.at : track < other.track;
    }
  };
  std::vector<Packet> packets;
  for (std::size_t track = 0; track < rates.size(); ++track) {
    const auto rate = static_cast<double>(rates[track]);
    if (!(rate > 0)) continue;
    // Past a few thousand a second a stream is one long run anyway.
    const auto count = static_cast<std::int64_t>(std::min(rate, 5000.0) * Interleaving::kSeconds);
    for (std::int64_t k = 0; k < count; ++k)
      packets.push_back({static_cast<double>(k) / rate, track});
  }
  std::sort(packets.begin(), packets.end());
  Interleaving out{std::vector<std::int64_t>(rates.size()),
                   std::vector<std::int64_t>(rates.size())};
  std::vector<std::int64_t> lastLength(rates.size(), 0);
  std::size_t run = 0;
  while (run < packets.size()) {
    const std::size_t track = packets[run].track;
    std::size_t end = run;
    while (end < packets.size() && packets[end].track == track)
      ++end;
    const auto length = static_cast<std::int64_t>(end - run);
    ++out.chunks[track];
    if (length != lastLength[track]) ++out.lengthChanges[track];
    lastLength[track] = length;
    run = end;
  }
  return out;
}

// The interleaving depends on the rates alone, and a plan asks for the same films' again at every
// bitrate it tries: each is worked out once a thread.
Interleaving interleave(const std::vector<Rational>& rates) {
  constexpr std::size_t kMostKept = 256;
  thread_local std::map<std::vector<Rational>, Interleaving> known;
  if (const auto found = known.find(rates); found != known.end()) return found->second;
  if (known.size() >= kMostKept) known.clear();
  return known.emplace(rates, interleaveAnew(rates)).first->second;
}

// MP4 as ffmpeg writes it: each sample's size (4 bytes), and the video's duration and composition
// offset (8 each: timestamps that do not divide the time scale evenly, and B-frames, are taken as
// there); a chunk wherever the interleaving switches track or a chunk reaches 1 MiB, each with its
// offset (4 bytes, 8 past 4 GiB), and a sample-to-chunk entry (12) wherever a track's chunks
// change length; a sync sample for each keyframe; the boxes of the header once.
Added mp4(const MuxedFilm& film, const Rational& videoKbps, bool largeFile) {
  std::vector<Rational> rates{film.framesPerSecond};
  std::vector<Rational> bytesPerSecond{videoKbps * kBytesPerKilobit};
  for (const auto* streams : {&film.audio, &film.subtitles}) {
    for (const StreamRate& stream : *streams) {
      rates.push_back(stream.packetsPerSecond);
      bytesPerSecond.push_back(stream.kbps * kBytesPerKilobit);
    }
  }
  const Interleaving interleaving = interleave(rates);
  const int offsetBytes = largeFile ? 8 : 4;
  Rational perSecond = kKeyframesPerSecond * 4;  // stss
  for (std::size_t track = 0; track < rates.size(); ++track) {
    const bool video = track == 0;
    const bool subtitles = track > film.audio.size();
    perSecond += rates[track] * (video ? 4 + 8 + 8 : subtitles ? 4 + 8 : 4);
    const Rational chunks = Rational(interleaving.chunks[track], Interleaving::kSeconds) +
                            bytesPerSecond[track] / (1 << 20);
    perSecond += chunks * offsetBytes +
                 Rational(interleaving.lengthChanges[track], Interleaving::kSeconds) * 12;
  }
  return {perSecond, 4096 + 16};
}

// MPEG-TS as ffmpeg writes it: a PES for each video frame (header with PTS and DTS, an access
// unit delimiter, a PCR), audio frames gathered into PES of up to 2930 bytes (an ADTS header
// each at most), a PES for each subtitle; every PES cut into 184-byte payloads, its last packet
// stuffed (half a packet on average for video, whose frames vary); the parameter sets again at each
// keyframe; PAT and PMT ten times a second and the SDT twice. M2TS adds 4 bytes to each packet and
// fills its last 6144-byte unit. Muxed at its players' rate, with the null packets taken out
// after, it keeps what the rate adds besides them: PAT and PMT eleven times a second, and a PCR
// every 20 ms, which rides in a frame's first packet where a frame starts on it (every one at 50
// fps, every other at 25) and otherwise mostly goes in a packet of its own (46 a second,
// measured at 24, 30 and 60 fps).
constexpr int kTsPayload = 184;
constexpr int kPcrsPerSecond = 50;
Rational pcrPacketsOfTheirOwn(const Rational& framesPerSecond) {
  const bool framesOnThePcrs =
      framesPerSecond > 0 && framesPerSecond <= kPcrsPerSecond &&
      boost::multiprecision::denominator(Rational(kPcrsPerSecond / framesPerSecond)) == 1;
  return framesOnThePcrs ? kPcrsPerSecond - framesPerSecond : Rational(46);
}
Added transportStream(const MuxedFilm& film, const Rational& videoKbps, int packetBytes,
                      bool onPlayersClock) {
  const Rational videoFrame = bytesPerFrame(videoKbps, film.framesPerSecond);
  Rational packets =
      film.framesPerSecond * ((videoFrame + 19 + 7 + 8) / kTsPayload + Rational(1, 2)) +
      kKeyframesPerSecond * (64 + 2) / kTsPayload;  // parameter sets, random access flag
  Rational payload = videoKbps * kBytesPerKilobit;
  for (const StreamRate& stream : film.audio) {
    if (stream.packetsPerSecond <= 0) continue;
    const Rational frame = bytesPerFrame(stream.kbps, stream.packetsPerSecond) + 7;
    cpp_int perPes = floorOf(Rational(2930) / frame);
    if (perPes < 1) perPes = 1;
    const cpp_int pesPackets = ceilOf((Rational(perPes) * frame + 14) / kTsPayload);
    packets += stream.packetsPerSecond / Rational(perPes) * Rational(pesPackets);
    payload += stream.kbps * kBytesPerKilobit;
  }
  for (const StreamRate& stream : film.subtitles) {
    const Rational event = bytesPerFrame(stream.kbps, stream.packetsPerSecond);
    packets += stream.packetsPerSecond * ((event + 14) / kTsPayload + 1);
    payload += stream.kbps * kBytesPerKilobit;
  }
  packets += 2 * 10 + 2;
  if (onPlayersClock) packets += 2 + pcrPacketsOfTheirOwn(film.framesPerSecond);
  const Rational once = packetBytes == 192 ? 6144 : 3 * 188;
  return {packets * packetBytes - payload, once};
}

// DVD-Video as ffmpeg's dvd muxer writes it: 2048-byte packs, each with its pack and PES headers
// (2025 bytes of video, less 10 for a frame's timestamps; 2013 of audio or subpictures, whose
// own headers are longer); a navigation pack and, on average, half a pack of padding for each
// VOBU, and a VOBU is never shorter than 0.4 s.
constexpr int kPackBytes = 2048;
Added vob(const MuxedFilm& film, const Rational& videoKbps) {
  Rational payload = videoKbps * kBytesPerKilobit;
  Rational packs = (payload + film.framesPerSecond * 10) / 2025;
  for (const auto* streams : {&film.audio, &film.subtitles}) {
    for (const StreamRate& stream : *streams) {
      payload += stream.kbps * kBytesPerKilobit;
      packs += stream.kbps * kBytesPerKilobit / 2013;
    }
  }
  for (const StreamRate& stream : film.subtitles)
    packs += stream.packetsPerSecond;  // each subpicture starts a pack of its own
  const Rational vobusPerSecond = Rational(5, 2);
  packs += vobusPerSecond * Rational(3, 2);
  return {packs * kPackBytes - payload, 4 * kPackBytes};
}

Added added(Container container, const MuxedFilm& film, const Rational& videoKbps, bool largeFile) {
  switch (container) {
    case Container::Matroska:
      return matroska(film, videoKbps);
    case Container::Mp4:
      return mp4(film, videoKbps, largeFile);
    case Container::Ts:
      return transportStream(film, videoKbps, 188, false);
    case Container::M2ts:
      return transportStream(film, videoKbps, 192, rowOf(Container::M2ts).dropsNullPackets);
    case Container::Vob:
      break;
  }
  return vob(film, videoKbps);
}

}  // namespace

ContainerBytes containerBytes(Container container, const MuxedFilm& film, const Rational& videoKbps,
                              bool largeFile) {
  return added(container, film, videoKbps > 0 ? videoKbps : Rational(0), largeFile);
}

std::int64_t overheadKbps(Container container, std::span<const MuxedFilm> films,
                          const Rational& videoKbps, bool largeFile) {
  const Rational video = videoKbps > 0 ? videoKbps : Rational(0);
  Rational bytes = 0;
  std::int64_t seconds = 0;
  for (const MuxedFilm& film : films) {
    const Added extra = added(container, film, video, largeFile);
    bytes += extra.perSecond * film.runningSeconds + extra.once;
    seconds += film.runningSeconds;
  }
  if (seconds <= 0) return 0;
  return static_cast<std::int64_t>(ceilOf(bytes / kBytesPerKilobit / seconds));
}

}  // namespace orvelane::plan
