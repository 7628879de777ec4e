// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace orvelane::media::plugin {

// The time a film's packets span, in microseconds: from the first packet to the end of the last,
// whatever the clock read at the start. Program and transport streams are cut and joined as they
// are (a DVD's cells, a recording's pieces), and their clocks jump at each join, back or forward;
// the span of each piece is added up, so that such a film is read neither as its longest piece
// nor as the hour between two recordings' clocks.
class Timeline {
 public:
  // joinable: the packets may come from pieces joined as they are. Otherwise they are one piece.
  explicit Timeline(bool joinable) : joinable_(joinable) {}

  // A packet of stream `stream`: from `startUs` to `endUs`, in the order given by `orderUs` (its
  // decoding time, which only goes forward within a piece). A packet read without its parser may
  // hold several frames but state the length of one (`unparsed`): it is taken to last as long as
  // the longest step between its stream's packets (up to a second), or as long as its `bytes`
  // last at its stream's rate, whichever is shorter. The rate is the slower of the stream's
  // average and its latest packet's, so the last packet of a constant-rate stream ends where its
  // last frame does. A piece that ends at a join has no parser's end to go by (settleLastEnd):
  // its packets stand for the longest step, as frames of silence of a few bytes each may.
  //
  // A packet whose clock leaps away from its stream's and from every piece's time is set aside
  // until the stream's next packets tell what it was: where they come back to where the stream
  // was (up to a leap after it), a reception glitch stamped it, or a few packets each their own
  // way, far from their neighbours, and they count for their own length only; where they go on
  // from it, it was the first through a join. The first packets of a stream that stood far from
  // the others' time are a glitch's too, once the stream comes into that time.
  //
  // A stream whose packets come stamped much closer together than their own lengths allow has
  // a broken clock: a remux by ffmpeg after a glitch stamps every later packet of its stream a
  // tick after the glitch's. From the packet they were stamped after, its packets are measured
  // by their lengths, one after another from where the stream was.
  void add(std::size_t stream, std::int64_t orderUs, std::int64_t startUs, std::int64_t endUs,
           bool unparsed, std::int64_t bytes = 0);
  // The end of the last packet, as its stream's parser gives it (read again at the file's end):
  // it stands for the last piece's end, within what the packets' own lengths bear out and what
  // an unparsed packet may hold, the longest step: frames of silence take a few bytes each, so a
  // last packet of them holds far more time than its bytes tell.
  void settleLastEnd(std::int64_t endUs) { settledLastEndUs_ = endUs; }
  // 0 when no packet had a time.
  std::int64_t spanUs() const;

 private:
  struct Run {
    std::int64_t startUs = std::numeric_limits<std::int64_t>::max();
    std::int64_t endUs = std::numeric_limits<std::int64_t>::min();
    std::int64_t statedEndUs = std::numeric_limits<std::int64_t>::min();    // by the lengths given
    std::int64_t possibleEndUs = std::numeric_limits<std::int64_t>::min();  // at the most
    std::uint64_t packetsUs = 0;  // its packets' lengths summed
    std::int64_t latestOrderUs = std::numeric_limits<std::int64_t>::min();

    void take(const Run& other);
  };
  struct Packet {
    std::int64_t orderUs, startUs, endUs;
    bool unparsed;
    std::int64_t bytes;
  };
  struct Clock {
    std::size_t run = 0;
    std::int64_t lastUs = 0;
    std::int64_t longestStepUs = 0;
    std::int64_t lastBytes = 0;
    double steppedUs = 0;     // the steps whose packets' bytes are known
    double steppedBytes = 0;  // those bytes
    double latestUsPerByte = 0;
    bool started = false;
    // A stream that first showed itself well behind the others, or far ahead of them: either
    // sent later than they are, or the first through a join they have yet to reach. Which one,
    // the others tell; or it jumps into their time, and what it showed first was a glitch's.
    bool undecided = false;
    Run own;  // its packets until then; it belongs to `run` unless the others join soon after
    std::vector<Packet> aside;  // far from everything: a glitch's or a join's, the next tells
    // Its clock as the packets state it, to tell a broken one by.
    std::int64_t statedLastUs = 0;
    std::int64_t statedLastLengthUs = 0;
    std::int64_t placedEndUs = std::numeric_limits<std::int64_t>::min();  // as placed
    std::int64_t placedStartUs = 0;
    bool placedUnparsed = false;
    std::vector<Packet> close;  // stamped much closer than the one before them lasts
    std::size_t placed = 0;
    std::vector<Packet> firstPackets;  // the first few placed
    bool frozen = false;
    std::int64_t frozenAtUs = 0;    // where its next packet starts, by the lengths of those before
    std::int64_t lastStepUs = 0;    // between its last two packets
    std::int64_t frozenStepUs = 0;  // the last before its clock broke: what a packet holds
  };

  // Whether a stream's clock that moved from lastUs to orderUs went through a join.
  bool joinedAt(const Clock& clock, std::int64_t orderUs) const;
  // A stream opened a new piece at orderUs: undecided streams already in that clock are in it.
  void settleAtJoin(std::size_t run, std::int64_t orderUs);
  // Whether a stream's clock jumped to a time far from its own and from every piece's.
  bool farFromEverything(const Clock& clock, std::int64_t orderUs) const;
  // A glitch's packet, which counts for its own length.
  static Run glitchOf(const Packet& packet);
  // Takes a packet into its stream's piece.
  void place(std::size_t stream, const Packet& packet);
  // A packet whose stamp may be trusted as far as the joins and glitches tell.
  void take(std::size_t stream, const Packet& packet);
  // A packet of a broken clock, timed by the lengths of those before it.
  void placeFrozen(std::size_t stream, const Packet& packet);
  // The packets held as stamped close together, which were too few to tell a broken clock.
  void release(std::size_t stream);
  // Where a stream's time had got to, by its last packet placed.
  static std::int64_t whereItWas(const Clock& clock);
  // Those set aside that the last of them goes on from, when more than one: placed as the
  // first through a join, the others a glitch's. False where they are not several.
  bool settleAside(std::size_t stream);
  std::int64_t spanOfRuns() const;
  // Whether at least `fewest` packets in a row are stamped far closer than they last.
  static bool stampedTooClose(const std::vector<Packet>& packets, std::size_t fewest);
  // The first packets through a join, or of a broken clock, which the packets after them told.
  void placeFirstThrough(std::size_t stream, const std::vector<Packet>& packets,
                         std::size_t fewestFrozen);
  // Whether a stream that first showed itself far from the others now jumps into their time:
  // what it showed first was a glitch's.
  bool glitchedAtFirst(const Clock& clock, std::int64_t orderUs) const;

  bool joinable_;
  bool joining_ = false;       // the packet placed is the first through a join
  std::vector<Clock> clocks_;  // by stream
  std::vector<Run> runs_;
  std::vector<Run> detours_;  // the packets of glitches, each counted for its own length
  std::optional<std::int64_t> settledLastEndUs_;
};

}  // namespace orvelane::media::plugin
