// SPDX-License-Identifier: MIT
#include "timeline.h"

#include <algorithm>
#include <cmath>

namespace orvelane::media::plugin {

namespace {

// B-frames put decoding times out of order by well under this; a join puts them back further.
// It also bounds the step between two packets of a stream that counts as one packet's length.
constexpr std::uint64_t kStepBackUs = 1'000'000;
// A multiplexer sends video ahead of audio by the decoder's buffer, a few seconds at most.
constexpr std::uint64_t kInterleaveUs = 10'000'000;
// A stream's clock that leaps further than this while no other stream's packets fill the time
// between went through a join; a gap that the other streams fill is a pause in one stream.
constexpr std::uint64_t kLeapUs = 10'000'000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min();
// A glitch stamps a packet or a few, each its own way.
constexpr std::size_t kMostAside = 4;
// A clock is broken where this many packets in a row are stamped closer together than a quarter
// of what they last; a packet is stamped close after one that lasts eight times the step.
constexpr std::size_t kFrozenPackets = 8;
constexpr std::int64_t kCloseShare = 8;
constexpr auto kMostUs = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// b - a, for any two times with a < b: the difference may not fit an int64, but fits a uint64.
std::uint64_t distance(std::int64_t a, std::int64_t b) {
  return static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

bool behindBy(std::int64_t time, std::int64_t other, std::uint64_t by) {
  return time < other && distance(time, other) > by;
}

bool near(std::int64_t a, std::int64_t b, std::uint64_t by) {
  return !behindBy(a, b, by) && !behindBy(b, a, by);
}

// A clock that moved from `from` to `to` jumped: back further than decoding order goes, or
// forward further than a leap.
bool jumped(std::int64_t from, std::int64_t to) {
  return behindBy(to, from, kStepBackUs) || behindBy(from, to, kLeapUs);
}

std::int64_t lengthOf(std::int64_t startUs, std::int64_t endUs) {
  return endUs > startUs
             ? static_cast<std::int64_t>(std::min(distance(startUs, endUs), kStepBackUs))
             : 0;
}

// Whether `next` is stamped after `packet` by far less than `packet` lasts.
bool stampedClose(const auto& packet, const auto& next) {
  const std::int64_t lengthUs = lengthOf(packet.startUs, packet.endUs);
  return lengthUs > 0 && next.orderUs >= packet.orderUs &&
         distance(packet.orderUs, next.orderUs) <
             static_cast<std::uint64_t>(lengthUs / kCloseShare);
}

}  // namespace

// Packets in a row whose stamps span far less than all but the last of them last: a clock that
// stands still.
bool Timeline::stampedTooClose(const std::vector<Packet>& packets, std::size_t fewest) {
  if (packets.size() < fewest) return false;
  std::int64_t lengthsUs = 0;
  for (std::size_t i = 0; i + 1 < packets.size(); ++i)
    lengthsUs += lengthOf(packets[i].startUs, packets[i].endUs);
  const Packet& first = packets.front();
  const Packet& last = packets.back();
  return first.orderUs <= last.orderUs &&
         distance(first.orderUs, last.orderUs) < static_cast<std::uint64_t>(lengthsUs / 4);
}

void Timeline::Run::take(const Run& other) {
  startUs = std::min(startUs, other.startUs);
  endUs = std::max(endUs, other.endUs);
  packetsUs = std::min(packetsUs + other.packetsUs, kMostUs);
  possibleEndUs = std::max(possibleEndUs, other.possibleEndUs);
  statedEndUs = std::max(statedEndUs, other.statedEndUs);
  latestOrderUs = std::max(latestOrderUs, other.latestOrderUs);
}

bool Timeline::joinedAt(const Clock& clock, std::int64_t orderUs) const {
  if (!joinable_) return false;
  if (joining_) return true;
  if (behindBy(orderUs, clock.lastUs, kStepBackUs)) return true;
  if (!behindBy(clock.lastUs, orderUs, kLeapUs)) return false;
  // A leap forward: a join unless some stream of this piece has already gone on into the time.
  return !behindBy(clock.lastUs, runs_[clock.run].latestOrderUs, kStepBackUs);
}

void Timeline::settleAtJoin(std::size_t run, std::int64_t orderUs) {
  for (Clock& clock : clocks_) {
    if (clock.undecided && clock.run < run &&
        near(clock.own.latestOrderUs, orderUs, kInterleaveUs)) {
      runs_[run].take(clock.own);
      clock.run = run;
      clock.undecided = false;
    }
  }
}

bool Timeline::glitchedAtFirst(const Clock& clock, std::int64_t orderUs) const {
  return clock.undecided && jumped(clock.lastUs, orderUs) &&
         near(orderUs, runs_[clock.run].latestOrderUs, kInterleaveUs);
}

Timeline::Run Timeline::glitchOf(const Packet& packet) {
  Run glitch;
  glitch.startUs = packet.startUs;
  glitch.endUs = std::max(packet.endUs, packet.startUs);
  glitch.packetsUs = distance(glitch.startUs, glitch.endUs);
  return glitch;
}

bool Timeline::farFromEverything(const Clock& clock, std::int64_t orderUs) const {
  if (!jumped(clock.lastUs, orderUs)) return false;
  for (const Run& run : runs_)
    if (run.latestOrderUs != kNever && near(orderUs, run.latestOrderUs, kInterleaveUs))
      return false;
  return true;
}

void Timeline::add(std::size_t stream, std::int64_t orderUs, std::int64_t startUs,
                   std::int64_t endUs, bool unparsed, std::int64_t bytes) {
  if (stream >= clocks_.size()) clocks_.resize(stream + 1);
  Clock& clock = clocks_[stream];
  const Packet packet{orderUs, startUs, endUs, unparsed, bytes};
  const std::int64_t lengthUs =
      endUs > startUs ? static_cast<std::int64_t>(std::min(distance(startUs, endUs), kMostUs)) : 0;
  const bool close = (clock.started || !clock.close.empty()) && clock.statedLastLengthUs > 0 &&
                     orderUs >= clock.statedLastUs &&
                     distance(clock.statedLastUs, orderUs) <
                         static_cast<std::uint64_t>(clock.statedLastLengthUs / kCloseShare);
  clock.statedLastUs = orderUs;
  clock.statedLastLengthUs = lengthUs;
  // Set aside, the stream's next packets tell a join from a glitch or a broken clock.
  if (!clock.aside.empty() && clock.close.empty()) return take(stream, packet);
  if (clock.frozen) {
    if (close) return placeFrozen(stream, packet);
    clock.frozen = false;  // its clock runs again
    return take(stream, packet);
  }
  if (!close) {
    release(stream);
    return take(stream, packet);
  }
  clock.close.push_back(packet);
  if (clock.close.size() < kFrozenPackets) return;
  // Broken: from the packet they were stamped after, which leapt away from the stream's time and
  // is set aside, or was placed.
  clock.frozen = true;
  clock.frozenStepUs = clock.lastStepUs;
  clock.frozenAtUs = whereItWas(clock);
  std::vector<Packet> broken = std::move(clock.aside);
  broken.insert(broken.end(), clock.close.begin(), clock.close.end());
  clock.aside.clear();
  clock.close.clear();
  if (clock.undecided && clock.firstPackets.size() == clock.placed &&
      !near(clock.firstPackets.front().orderUs, runs_[clock.run].latestOrderUs, kInterleaveUs)) {
    // Its first packets, which stood far from the others' time, were the ones they were stamped
    // after: the stream starts in the others' time.
    clock.own = {};
    clock.undecided = false;
    broken.insert(broken.begin(), clock.firstPackets.begin(), clock.firstPackets.end());
    clock.frozenAtUs = runs_[clock.run].latestOrderUs;
    clock.lastUs = clock.frozenAtUs;
  }
  if (clock.frozenAtUs == kNever) clock.frozenAtUs = broken.front().startUs;
  for (const Packet& each : broken)
    placeFrozen(stream, each);
}

bool Timeline::settleAside(std::size_t stream) {
  Clock& clock = clocks_[stream];
  if (clock.aside.size() < 2) return false;
  const std::int64_t lastUs = clock.aside.back().orderUs;
  std::vector<Packet> group;
  for (const Packet& aside : clock.aside)
    if (!jumped(aside.orderUs, lastUs)) group.push_back(aside);
  if (group.size() < 2) return false;
  for (const Packet& aside : clock.aside)
    if (jumped(aside.orderUs, lastUs)) detours_.push_back(glitchOf(aside));
  clock.aside.clear();
  // At the film's end, fewer may tell a broken clock.
  placeFirstThrough(stream, group, 3);
  return true;
}

std::int64_t Timeline::whereItWas(const Clock& clock) {
  // Read as stored, its last packet held as much as the step before it.
  if (clock.placedUnparsed && clock.lastStepUs > 0 && clock.placedEndUs != kNever &&
      clock.placedStartUs <= std::numeric_limits<std::int64_t>::max() - clock.lastStepUs)
    return std::max(clock.placedEndUs, clock.placedStartUs + clock.lastStepUs);
  return clock.placedEndUs;
}

void Timeline::release(std::size_t stream) {
  std::vector<Packet> held = std::move(clocks_[stream].close);
  clocks_[stream].close.clear();
  for (const Packet& packet : held)
    take(stream, packet);
}

void Timeline::placeFrozen(std::size_t stream, const Packet& packet) {
  Clock& clock = clocks_[stream];
  std::int64_t lengthUs = lengthOf(packet.startUs, packet.endUs);
  // Read as stored, it may hold several frames: as many as its stream's packets held before its
  // clock broke, else as many as its bytes tell at the stream's rate.
  if (packet.unparsed && clock.frozenStepUs > 0) {
    // The step between two times rounded down, rounded up.
    if (clock.frozenStepUs > lengthUs) lengthUs = clock.frozenStepUs + 1;
  } else if (packet.unparsed && packet.bytes > 0 && clock.steppedBytes > 0) {
    const double byRate = static_cast<double>(packet.bytes) * clock.steppedUs / clock.steppedBytes;
    lengthUs = std::max(
        lengthUs, static_cast<std::int64_t>(std::min(byRate, static_cast<double>(kStepBackUs))));
  }
  const std::int64_t at = clock.frozenAtUs;
  const std::int64_t end =
      at > std::numeric_limits<std::int64_t>::max() - lengthUs ? at : at + lengthUs;
  clock.frozenAtUs = end;
  place(stream, {at, at, end, packet.unparsed, packet.bytes});
}

void Timeline::take(std::size_t stream, const Packet& packet) {
  Clock& clock = clocks_[stream];
  const std::int64_t orderUs = packet.orderUs;
  if (!joinable_ || !clock.started) return place(stream, packet);
  if (clock.aside.empty()) {
    if (!farFromEverything(clock, orderUs)) return place(stream, packet);
    clock.aside.push_back(packet);
    return;
  }
  const bool goesOn = std::ranges::any_of(
      clock.aside, [&](const Packet& aside) { return !jumped(aside.orderUs, orderUs); });
  // Several that went on from one another, and a packet that does not go on from them: they
  // were the first through a join, whether the stream leaps again or comes back.
  if (!goesOn && settleAside(stream)) return take(stream, packet);
  if (!goesOn && jumped(clock.lastUs, orderUs) && farFromEverything(clock, orderUs) &&
      clock.aside.size() < kMostAside) {
    clock.aside.push_back(packet);  // another of a glitch's, stamped its own way
    return;
  }
  std::vector<Packet> on;  // those this packet goes on from, and this one
  for (const Packet& aside : clock.aside)
    if (!jumped(aside.orderUs, orderUs)) on.push_back(aside);
  on.push_back(packet);
  // A few that go on from where the stream leapt to: a join's, or a broken clock's, until two
  // steps in a row are as long as a packet lasts.
  const std::size_t n = on.size();
  const bool steady =
      n >= 3 && !stampedClose(on[n - 3], on[n - 2]) && !stampedClose(on[n - 2], on[n - 1]);
  if (goesOn && n < kFrozenPackets && !steady) {
    clock.aside.push_back(packet);
    return;
  }
  // Those this packet goes on from were the first through a join, or the first of a broken
  // clock; the others a glitch's, which the stream came back from, here or to a piece of its own.
  for (const Packet& aside : clock.aside)
    if (jumped(aside.orderUs, orderUs)) detours_.push_back(glitchOf(aside));
  clock.aside.clear();
  placeFirstThrough(stream, on, kFrozenPackets);
}

void Timeline::placeFirstThrough(std::size_t stream, const std::vector<Packet>& packets,
                                 std::size_t fewestFrozen) {
  Clock& clock = clocks_[stream];
  if (stampedTooClose(packets, fewestFrozen)) {
    clock.frozen = true;
    clock.frozenStepUs = clock.lastStepUs;
    clock.frozenAtUs = whereItWas(clock);
    for (const Packet& each : packets)
      placeFrozen(stream, each);
    return;
  }
  // Told a join by the packets after them, however far the other streams have gone since.
  joining_ = jumped(clock.lastUs, packets.front().orderUs);
  for (const Packet& each : packets) {
    place(stream, each);
    joining_ = false;
  }
}

void Timeline::place(std::size_t stream, const Packet& packet) {
  const auto [orderUs, startUs, endUs, unparsed, bytes] = packet;
  if (runs_.empty()) runs_.emplace_back();
  Clock& clock = clocks_[stream];
  if (!clock.started) {
    const std::int64_t latest = runs_.back().latestOrderUs;
    clock.run = runs_.size() - 1;
    clock.started = true;
    clock.undecided =
        joinable_ && latest != kNever &&
        (behindBy(orderUs, latest, kStepBackUs) || behindBy(latest, orderUs, kLeapUs));
  } else if (glitchedAtFirst(clock, orderUs)) {
    detours_.push_back(clock.own);
    clock.own = {};
    clock.undecided = false;
  } else if (joinedAt(clock, orderUs)) {
    // Each stream goes through the joins in turn; the first to reach one opens the next piece,
    // and the others go into the next piece near their time.
    std::size_t next = clock.run + 1;
    if (clock.undecided) {
      Run& piece = runs_[clock.run];
      if (near(clock.own.latestOrderUs, piece.latestOrderUs, kInterleaveUs)) {
        // Through a join of its own: until then it was sent behind the others, in their piece.
        piece.take(clock.own);
      } else {
        // Never near the others' time: what it showed was a glitch's.
        detours_.push_back(clock.own);
      }
      clock.own = {};
      clock.undecided = false;
    }
    while (next < runs_.size() && !near(runs_[next].latestOrderUs, orderUs, kInterleaveUs))
      ++next;
    clock.run = next;
    if (next == runs_.size()) {
      runs_.emplace_back();
      settleAtJoin(next, orderUs);
    }
  } else if (clock.lastUs < orderUs) {
    const auto step =
        static_cast<std::int64_t>(std::min(distance(clock.lastUs, orderUs), kStepBackUs));
    clock.longestStepUs = std::max(clock.longestStepUs, step);
    if (!clock.frozen) clock.lastStepUs = step;
    if (clock.lastBytes > 0) {
      clock.steppedUs += static_cast<double>(step);
      clock.steppedBytes += static_cast<double>(clock.lastBytes);
      clock.latestUsPerByte = static_cast<double>(step) / static_cast<double>(clock.lastBytes);
    }
  }
  clock.lastUs = orderUs;
  clock.lastBytes = bytes;
  clock.placedEndUs = endUs;
  clock.placedStartUs = startUs;
  clock.placedUnparsed = unparsed;
  if (clock.placed++ < kFrozenPackets) clock.firstPackets.push_back(packet);
  Run& run = clock.undecided ? clock.own : runs_[clock.run];
  run.startUs = std::min(run.startUs, startUs);
  run.endUs = std::max(run.endUs, endUs);
  run.statedEndUs = std::max(run.statedEndUs, endUs);
  std::int64_t lengthUs = clock.longestStepUs;
  if (bytes > 0 && clock.steppedBytes > 0) {
    const double usPerByte = std::max(clock.steppedUs / clock.steppedBytes, clock.latestUsPerByte);
    const double byRate = std::ceil(static_cast<double>(bytes) * usPerByte);
    if (byRate < static_cast<double>(lengthUs)) lengthUs = static_cast<std::int64_t>(byRate);
  }
  std::uint64_t packetUs = endUs > startUs ? distance(startUs, endUs) : 0;
  if (unparsed && startUs <= std::numeric_limits<std::int64_t>::max() - clock.longestStepUs) {
    run.endUs = std::max(run.endUs, startUs + lengthUs);
    run.possibleEndUs = std::max(run.possibleEndUs, startUs + clock.longestStepUs);
    packetUs = std::max<std::uint64_t>(packetUs, static_cast<std::uint64_t>(clock.longestStepUs));
  }
  run.packetsUs = std::min(run.packetsUs + packetUs, kMostUs);
  run.latestOrderUs = std::max(run.latestOrderUs, orderUs);
}

std::int64_t Timeline::spanUs() const {
  // Packets still held as stamped close together were too few to tell a broken clock; several
  // set aside that went on from one another were the first through a join.
  if (std::ranges::any_of(clocks_, [](const Clock& clock) {
        return !clock.close.empty() || clock.aside.size() > 1;
      })) {
    Timeline settled = *this;
    for (std::size_t stream = 0; stream < settled.clocks_.size(); ++stream) {
      settled.settleAside(stream);
      settled.release(stream);
    }
    return settled.spanOfRuns();
  }
  return spanOfRuns();
}

std::int64_t Timeline::spanOfRuns() const {
  // A stream still undecided at the end was sent behind the others all along.
  std::vector<Run> runs = runs_;
  std::vector<Run> detours = detours_;
  // A packet still set aside at the end came from nowhere and went nowhere: a glitch's.
  for (const Clock& clock : clocks_)
    for (const Packet& glitch : clock.aside)
      detours.push_back(glitchOf(glitch));
  for (const Clock& clock : clocks_)
    if (clock.undecided) runs[clock.run].take(clock.own);
  // A piece that ends at a join has no parser's end: its last packets, read as stored, may be
  // frames of silence of a few bytes each, so each stands for as long as it may hold.
  for (std::size_t i = 0; i + 1 < runs.size(); ++i)
    runs[i].endUs = std::max(runs[i].endUs, runs[i].possibleEndUs);
  if (settledLastEndUs_ && !runs.empty()) {
    Run& last = runs.back();
    last.endUs = std::clamp(*settledLastEndUs_, std::min(last.statedEndUs, last.endUs),
                            std::max(last.endUs, last.possibleEndUs));
  }
  std::uint64_t total = 0;
  const auto add = [&total](std::uint64_t us) {
    total = std::min(total + std::min(us, kMostUs), kMostUs);
  };
  for (const Run& run : runs)
    if (run.endUs > run.startUs) add(distance(run.startUs, run.endUs));
  // A glitch's packets, which may stand far apart, each for its own length.
  for (const Run& detour : detours)
    if (detour.endUs > detour.startUs)
      add(std::min(distance(detour.startUs, detour.endUs), detour.packetsUs));
  return static_cast<std::int64_t>(total);
}

}  // namespace orvelane::media::plugin
