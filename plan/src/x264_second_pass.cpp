// SPDX-License-Identifier: MIT
// x264's second pass plans its frames' quantisers from the first pass's statistics before it
// encodes (encoder/ratecontrol.c: init_pass2, vbv_pass2). This replays that plan step for step,
// with the same constants, so that its shortfall under a buffer is known beforehand.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "orvelane/plan/first_pass.h"

namespace orvelane::plan {

namespace {

enum Slice { kP = 0, kB = 1, kI = 2 };

double qpToQscale(double qp) {
  return 0.85 * std::pow(2.0, (qp - 12.0) / 6.0);
}
double qscaleToQp(double qscale) {
  return 12.0 + 6.0 * std::log2(qscale / 0.85);
}

struct Entry {
  Slice slice = kP;
  bool keptAsReference = true;
  double duration = 0;     // seconds
  double cpbDuration = 0;  // seconds
  double qscale = 1;       // the first pass's
  double texture = 0, motion = 0, other = 0;
  double intraShare = 0;  // of the frame's macroblocks
  double blurredComplexity = 0;
  double newQscale = 0;
  double newBits = 0;  // at newQscale
};

// The bits a frame makes at a quantiser, by x264's model of its first pass's bits.
double bitsAt(const Entry& e, double qscale) {
  qscale = std::max(qscale, 0.1);
  return (e.texture + .1) * std::pow(e.qscale / qscale, 1.1) +
         e.motion * std::pow(std::max(e.qscale, 1.0) / std::max(qscale, 1.0), 0.5) + e.other;
}

double clipDuration(double seconds) {
  return std::clamp(seconds, 0.01, 1.0);
}

class Planner {
 public:
  Planner(const FirstPass& pass, const SecondPassRate& rate) : o_(pass.options), rate_(rate) {
    const double timescale =
        static_cast<double>(o_.timebaseNum) / (2.0 * static_cast<double>(o_.timebaseDen));
    const double macroblocks = std::ceil(o_.width / 16.0) * std::ceil(o_.height / 16.0);
    entries_.reserve(pass.frames.size());
    coded_.assign(pass.frames.size(), 0);
    for (std::size_t i = 0; i < pass.frames.size(); ++i) {
      const auto& f = pass.frames[i];
      Entry e;
      e.slice = f.type == 'I' || f.type == 'i' ? kI : f.type == 'P' ? kP : kB;
      e.keptAsReference = f.type != 'b';
      e.duration = static_cast<double>(f.duration) * timescale;
      e.cpbDuration = static_cast<double>(f.cpbDuration) * timescale;
      e.qscale = qpToQscale(f.qp);
      e.texture = f.textureBits;
      e.motion = f.motionBits;
      e.other = f.otherBits;
      e.intraShare = static_cast<float>(f.intraBlocks) / macroblocks;
      entries_.push_back(e);
      coded_[static_cast<std::size_t>(f.codedIndex)] = i;
    }
    // MB-tree takes over the frames' complexities, and x264 then weighs them alike.
    qcompress_ = o_.mbtree ? 1.0 : o_.qcomp;
    pbFactor_ = o_.mbtree ? 1.0 : o_.pbRatio;
    lstep_ = std::pow(2.0, o_.qpStep / 6.0);
    lmin_ = qpToQscale(o_.qpMin);
    lmax_ = qpToQscale(o_.qpMax);
    fps_ = static_cast<double>(o_.fpsNum) / static_cast<double>(o_.fpsDen);
    macroblocks_ = macroblocks;
  }

  // The bits the plan expects the second pass to make.
  double plannedBits() {
    double seconds = 0;
    for (const auto& e : entries_)
      seconds += e.duration;
    const double available = std::floor(rate_.kbps * 1000.0 * seconds);
    if (!o_.mbtree) blurComplexities();
    spread(available);
    if (rate_.maxrateKbps > 0 && rate_.bufsizeKbit > 0) holdToBuffer(available);
    return expectedBits();
  }

 private:
  const RateZone* zoneOf(int frame) const {
    for (auto z = o_.zones.rbegin(); z != o_.zones.rend(); ++z)
      if (frame >= z->firstFrame && frame <= z->lastFrame) return &*z;
    return nullptr;
  }

  void blurComplexities() {
    const auto n = static_cast<int>(entries_.size());
    for (int i = 0; i < n; ++i) {
      double weightSum = 0, complexitySum = 0, weight = 1.0;
      for (int j = 1; j < o_.complexityBlur * 2 && j < n - i; ++j) {
        const Entry& f = entries_[static_cast<std::size_t>(i + j)];
        weight *= 1 - std::pow(static_cast<float>(f.intraShare), 2);
        if (weight < .0001) break;
        const double gaussian = weight * std::exp(-j * j / 200.0);
        weightSum += gaussian;
        complexitySum += gaussian * (bitsAt(f, 1) - f.other) / (clipDuration(f.duration) / 0.04);
      }
      weight = 1.0;
      for (int j = 0; j <= o_.complexityBlur * 2 && j <= i; ++j) {
        const Entry& f = entries_[static_cast<std::size_t>(i - j)];
        const double gaussian = weight * std::exp(-j * j / 200.0);
        weightSum += gaussian;
        complexitySum += gaussian * (bitsAt(f, 1) - f.other) / (clipDuration(f.duration) / 0.04);
        weight *= 1 - std::pow(static_cast<float>(f.intraShare), 2);
        if (weight < .0001) break;
      }
      entries_[static_cast<std::size_t>(i)].blurredComplexity = complexitySum / weightSum;
    }
  }

  // x264's rc_eq: the frame's quantiser before the limits between frames.
  double baseQscale(const Entry& e, double rateFactor) {
    double q = o_.mbtree ? std::pow(0.04 / clipDuration(e.duration), 1 - o_.qcomp)
                         : std::pow(e.blurredComplexity, 1 - qcompress_);
    if (!std::isfinite(q) || e.texture + e.motion == 0) return lastQscaleFor(e.slice);
    q /= rateFactor;
    lastQscale_ = q;
    return q;
  }

  double& lastQscaleFor(int slice) { return slice < 0 ? lastQscale_ : lastQscaleFor_[slice]; }

  // I and B frames' quantisers follow the P frames', and no quantiser steps too far.
  double diffLimited(const Entry& e, double q, int frame) {
    if (e.slice == kI) {
      const double iq = q;
      const double pq = qpToQscale(accumPQp_ / accumPNorm_);
      if (accumPNorm_ <= 0)
        q = iq;
      else if (accumPNorm_ >= 1)
        q = pq / o_.ipRatio;
      else
        q = accumPNorm_ * pq / o_.ipRatio + (1 - accumPNorm_) * iq;
    } else if (e.slice == kB) {
      q = lastQscaleFor(lastNonB_);
      if (!e.keptAsReference) q *= pbFactor_;
    } else if (lastNonB_ == kP && e.texture == 0) {
      q = lastQscaleFor(kP);
    }
    if (lastNonB_ == e.slice && (e.slice != kI || lastAccumPNorm_ < 1)) {
      const double last = lastQscaleFor(e.slice);
      q = std::clamp(q, last / lstep_, last * lstep_);
    }
    lastQscaleFor(e.slice) = q;
    if (e.slice != kB) lastNonB_ = e.slice;
    if (e.slice == kI) {
      lastAccumPNorm_ = accumPNorm_;
      accumPNorm_ = 0;
      accumPQp_ = 0;
    }
    if (e.slice == kP) {
      const double mask = 1 - std::pow(static_cast<float>(e.intraShare), 2);
      accumPQp_ = mask * (qscaleToQp(q) + accumPQp_);
      accumPNorm_ = mask * (1 + accumPNorm_);
    }
    if (const RateZone* zone = zoneOf(frame))
      q = zone->fixedQp ? qpToQscale(zone->qp) : q / zone->bitrateFactor;
    return q;
  }

  // init_pass2: the rate factor that spends the bits available, found by halving its step.
  void spread(double available) {
    const auto n = entries_.size();
    std::vector<double> qscale(n), blurred(n);
    const double baseComplexity = macroblocks_ * (o_.bframes ? 120 : 80);
    double expected = 1;
    for (std::size_t i = 0; i < n; ++i) {
      double q = baseQscale(entries_[i], 1.0);
      // Here x264 gives the zones their share too; only the search's first step depends on it.
      if (const RateZone* zone = zoneOf(static_cast<int>(i)))
        q = zone->fixedQp ? qpToQscale(zone->qp) : q / zone->bitrateFactor;
      expected += bitsAt(entries_[i], q);
      lastQscaleFor(entries_[i].slice) = q;
    }
    const double stepMultiple = available / expected;
    const int filterSize = static_cast<int>(o_.qblur * 4) | 1;
    double rateFactor = 0;
    for (double step = 1E4 * stepMultiple; step > 1E-7 * stepMultiple; step *= 0.5) {
      expected = 0;
      rateFactor += step;
      lastNonB_ = -1;
      lastAccumPNorm_ = 1;
      accumPNorm_ = 0;
      for (int s = 0; s < 3; ++s)
        lastQscaleFor_[s] = std::pow(baseComplexity, 1 - qcompress_) / rateFactor;
      for (std::size_t i = 0; i < n; ++i) {
        qscale[i] = baseQscale(entries_[i], rateFactor);
        lastQscaleFor(entries_[i].slice) = qscale[i];
      }
      for (std::size_t i = n; i-- > 0;)
        qscale[i] = diffLimited(entries_[i], qscale[i], static_cast<int>(i));
      for (std::size_t i = 0; i < n; ++i) {
        if (filterSize <= 1) {
          blurred[i] = qscale[i];
          continue;
        }
        double q = 0, sum = 0;
        for (int j = 0; j < filterSize; ++j) {
          const auto index = static_cast<long>(i) + j - filterSize / 2;
          if (index < 0 || index >= static_cast<long>(n)) continue;
          const auto k = static_cast<std::size_t>(index);
          if (entries_[k].slice != entries_[i].slice) continue;
          const double d = static_cast<double>(index) - static_cast<double>(i);
          const double coefficient = o_.qblur == 0 ? 1.0 : std::exp(-d * d / (o_.qblur * o_.qblur));
          q += qscale[k] * coefficient;
          sum += coefficient;
        }
        blurred[i] = q / sum;
      }
      for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        e.newQscale = std::clamp(blurred[i], lmin_, lmax_);
        e.newBits = bitsAt(e, e.newQscale);
        expected += e.newBits;
      }
      if (expected > available) rateFactor -= step;
    }
  }

  Entry& coded(std::size_t i) { return entries_[coded_[i]]; }

  // find_underflow: an interval from a buffer near one end to one near the other, in coded order.
  bool findInterval(std::vector<double>& fills, int& t0, int& t1, bool over) {
    const double size = rate_.bufsizeKbit * 1000.0;
    const double maxrate = rate_.maxrateKbps * 1000.0;
    const double low = .1 * size, high = .9 * size;
    double fill = fills[static_cast<std::size_t>(t0)];  // fills[0] is the one before frame 0
    const double parity = over ? 1. : -1.;
    int start = -1, end = -1;
    const auto n = static_cast<int>(entries_.size());
    for (int i = t0; i < n; ++i) {
      const Entry& e = coded(static_cast<std::size_t>(i));
      fill += (e.cpbDuration * maxrate - e.newBits) * parity;
      fill = std::clamp(fill, 0.0, size);
      fills[static_cast<std::size_t>(i) + 1] = fill;
      if (fill <= low || i == 0) {
        if (end >= 0) break;
        start = i;
      } else if (fill >= high && start >= 0) {
        end = i;
      }
    }
    t0 = start;
    t1 = end;
    return start >= 0 && end >= 0;
  }

  bool scaleInterval(int t0, int t1, double adjustment) {
    bool adjusted = false;
    if (t0 > 0) ++t0;
    for (int i = t0; i <= t1; ++i) {
      Entry& e = coded(static_cast<std::size_t>(i));
      const double before = std::clamp(e.newQscale, lmin_, lmax_);
      const double after = std::clamp(before * adjustment, lmin_, lmax_);
      if (after != e.newQscale) {
        e.newQscale = after;
        e.newBits = bitsAt(e, after);
      }
      adjusted = adjusted || after != before;
    }
    return adjusted;
  }

  double expectedBits() const {
    double bits = 0;
    for (const auto& e : entries_)
      bits += e.newBits;
    return bits;
  }

 public:
  // The plan's quantisers: their mean, and how far they move from the first pass's, each frame
  // weighed by its planned bits.
  void describe(SecondPassPlan& plan) const {
    double qp = 0, shift = 0, bits = 0, firstQp = 0;
    for (const auto& e : entries_) {
      const double b = e.newBits;
      qp += qscaleToQp(e.newQscale);
      firstQp += qscaleToQp(e.qscale);
      shift += b * (qscaleToQp(e.qscale) - qscaleToQp(e.newQscale));
      bits += b;
    }
    const auto n = static_cast<double>(entries_.size());
    plan.meanQp = qp / n;
    plan.firstPassMeanQp = firstQp / n;
    plan.qpDrop = bits > 0 ? shift / bits : 0;
  }

 private:
  // vbv_pass2: quantisers raised where the buffer would run dry, lowered where it would brim,
  // until the plan spends the bits or can spend no more.
  void holdToBuffer(double available) {
    const double size = rate_.bufsizeKbit * 1000.0;
    const double frameRate = rate_.maxrateKbps * 1000.0 / fps_;
    const double initial = std::clamp(std::max(0.9, frameRate / size), 0.0, 1.0);
    std::vector<double> fills(entries_.size() + 1);
    double expected = 0, previous = 0;
    bool raised = true;
    do {
      previous = expected;
      if (expected != 0) {
        const double adjustment = std::max(std::min(expected / available, 0.999), 0.9);
        fills[0] = size * initial;
        int t0 = 0, t1 = 0;
        bool lowered = true;
        while (lowered && findInterval(fills, t0, t1, true)) {
          lowered = scaleInterval(t0, t1, adjustment);
          t0 = t1;
        }
      }
      fills[0] = size * (1. - initial);
      int t0 = 0, t1 = 0;
      raised = true;
      while (raised && findInterval(fills, t0, t1, false))
        raised = scaleInterval(t0, t1, 1.001);
      expected = expectedBits();
      // x264 stops once a round adds no whole bit.
    } while ((expected < .995 * available) && (std::llround(expected) > std::llround(previous)));
  }

  const FirstPassOptions& o_;
  SecondPassRate rate_;
  std::vector<Entry> entries_;      // display order
  std::vector<std::size_t> coded_;  // coded order: indices into entries_
  double qcompress_ = 0.6, pbFactor_ = 1.3, lstep_ = 1, lmin_ = 0, lmax_ = 0, fps_ = 25;
  double macroblocks_ = 0;
  double lastQscale_ = qpToQscale(26);
  double lastQscaleFor_[3] = {qpToQscale(24), qpToQscale(24), qpToQscale(24)};
  int lastNonB_ = kI;
  double lastAccumPNorm_ = 1, accumPNorm_ = .01, accumPQp_ = 24 * .01;
};

}  // namespace

SecondPassPlan planSecondPass(const FirstPass& pass, const SecondPassRate& rate) {
  SecondPassPlan plan;
  const double seconds = pass.seconds();
  if (pass.frames.empty() || seconds <= 0 || rate.kbps <= 0) return plan;
  SecondPassRate held = rate;
  // ffmpeg gives x264 whole kbps, dropping the fraction; x264 holds an average above the
  // buffer's maxrate to it.
  held.kbps = std::floor(held.kbps);
  if (held.maxrateKbps > 0 && held.bufsizeKbit > 0)
    held.kbps = std::min(held.kbps, static_cast<double>(held.maxrateKbps));
  if (held.kbps <= 0) return plan;
  Planner planner(pass, held);
  plan.kbps = planner.plannedBits() / seconds / 1000.0;
  planner.describe(plan);
  return plan;
}

double plannedKbps(const FirstPass& pass, const SecondPassRate& rate) {
  return planSecondPass(pass, rate).kbps;
}

}  // namespace orvelane::plan

namespace orvelane::plan {

double predictedKbps(const FirstPass& pass, const SecondPassRate& rate) {
  return plannedKbps(pass, rate);
}

namespace {

// Without a buffer the plan grows with the rate asked: the least whole rate that makes the target.
double leastReaching(const std::function<double(double)>& made, double targetKbps) {
  const double reach = targetKbps * (1 - 1e-6);  // the plan spends the bits to a rounding
  double high = std::ceil(targetKbps);
  // Where the quantisers reach their floor the plan stops growing: then the least rate that
  // makes the most, looked for up to four times the target.
  for (double most = made(high); most < reach;) {
    const double next = std::ceil(high * 1.01);
    const double m = made(next);
    if (m <= most * (1 + 1e-9) || next > 4 * targetKbps) return high;
    high = next;
    most = m;
  }
  double low = std::floor(high / 1.01);
  while (low > 1 && made(low) >= reach) {
    high = low;
    low = std::floor(low / 1.01);
  }
  while (high - low > 1) {
    const double middle = std::floor((low + high) / 2);
    (made(middle) >= reach ? high : low) = middle;
  }
  return high;
}

}  // namespace

double kbpsToAsk(const FirstPass& pass, SecondPassRate limits, double targetKbps) {
  if (targetKbps <= 0 || pass.frames.empty()) return 0;
  const std::function<double(double)> made = [&](double kbps) {
    limits.kbps = kbps;
    return predictedKbps(pass, limits);
  };
  if (limits.maxrateKbps <= 0 || limits.bufsizeKbit <= 0) return leastReaching(made, targetKbps);
  // Under a buffer x264's plan jumps with the rate asked: vbv_pass2 gives up after a round that
  // adds no bits, and one ask lands on the rate while the next falls a tenth short. Where the plan
  // holds, it makes the ask less at most half a percent; so the target is tried, then from it over
  // 0.9975 outwards by tenths of a percent, up to 1 % either way, and the first whose prediction
  // lands within 0.3 % below the target is asked. Otherwise the nearest below it, there or from
  // 90 % of the target to the maxrate by steps of 2 %: at most 33 plans (a plan of a two-hour
  // film under Blu-ray's buffer takes seconds).
  const double ceiling = static_cast<double>(limits.maxrateKbps);
  double nearest = 0, nearestMiss = std::numeric_limits<double>::max();
  auto close = [&](double ask) {
    const double miss = targetKbps - made(ask);
    if (miss >= -1e-6 * targetKbps && miss < nearestMiss) {
      nearest = ask;
      nearestMiss = miss;
    }
    return nearestMiss <= 0.003 * targetKbps;
  };
  if (close(std::min(std::ceil(targetKbps), ceiling))) return nearest;
  const double start = targetKbps / 0.9975;
  for (int tenths = 0; tenths <= 10; ++tenths) {
    for (const int side : {1, -1}) {
      if (tenths == 0 && side < 0) continue;
      const double ask = std::min(std::ceil(start * (1 + side * tenths / 1000.0)), ceiling);
      if (close(ask)) return nearest;
    }
  }
  if (nearestMiss <= 0.02 * targetKbps) return nearest;
  for (double ask = std::ceil(targetKbps * 0.9); ask < ceiling; ask = std::ceil(ask * 1.02))
    close(ask);
  close(ceiling);
  return nearest;
}

double kbpsToAskAgain(const FirstPass& pass, SecondPassRate limits, double targetKbps,
                      double askedKbps, double madeKbps) {
  SecondPassRate asked = limits;
  asked.kbps = askedKbps;
  const double planned = predictedKbps(pass, asked);
  if (planned <= 0 || madeKbps <= 0) return kbpsToAsk(pass, limits, targetKbps);
  return kbpsToAsk(pass, limits, targetKbps * planned / madeKbps);
}

}  // namespace orvelane::plan
