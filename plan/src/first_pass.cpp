// SPDX-License-Identifier: MIT
#include "orvelane/plan/first_pass.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace orvelane::plan {

namespace {

// ---- Reading the statistics -------------------------------------------------------------------

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

template <typename T>
std::optional<T> number(std::string_view s) {
  T value{};
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// "24000/1001" or "25".
bool ratio(std::string_view s, std::int64_t& num, std::int64_t& den) {
  const auto slash = s.find('/');
  const auto n = number<std::int64_t>(s.substr(0, slash));
  const auto d = slash == std::string_view::npos ? std::optional<std::int64_t>(1)
                                                 : number<std::int64_t>(s.substr(slash + 1));
  if (!n || !d || *n <= 0 || *d <= 0) return false;
  num = *n;
  den = *d;
  return true;
}

// x264's zones: "A,B,b=F" or "A,B,q=N", several separated by '/'.
bool zones(std::string_view s, std::vector<RateZone>& out) {
  while (!s.empty()) {
    const auto slash = s.find('/');
    std::string_view zone = s.substr(0, slash);
    s = slash == std::string_view::npos ? std::string_view{} : s.substr(slash + 1);
    const auto c1 = zone.find(',');
    const auto c2 = zone.find(',', c1 == std::string_view::npos ? c1 : c1 + 1);
    if (c1 == std::string_view::npos || c2 == std::string_view::npos) return false;
    const auto first = number<int>(zone.substr(0, c1));
    const auto last = number<int>(zone.substr(c1 + 1, c2 - c1 - 1));
    const std::string_view setting = zone.substr(c2 + 1);
    if (!first || !last || setting.size() < 3 || setting[1] != '=') return false;
    RateZone z{.firstFrame = *first, .lastFrame = *last};
    if (setting[0] == 'b') {
      const auto factor = number<double>(setting.substr(2));
      if (!factor || *factor <= 0) return false;
      z.bitrateFactor = *factor;
    } else if (setting[0] == 'q') {
      const auto qp = number<int>(setting.substr(2));
      if (!qp) return false;
      z.fixedQp = true;
      z.qp = *qp;
    } else {
      return false;
    }
    out.push_back(z);
  }
  return true;
}

std::optional<std::string> readOptions(std::string_view line, FirstPassOptions& o) {
  constexpr std::string_view kPrefix = "#options:";
  if (!line.starts_with(kPrefix)) return "the first line is not x264's options";
  line.remove_prefix(kPrefix.size());
  bool sized = false, timed = false;
  while (!line.empty()) {
    line = trimmed(line);
    const auto space = line.find(' ');
    const std::string_view token = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    const auto eq = token.find('=');
    if (eq == std::string_view::npos) {
      const auto x = token.find('x');
      if (x == std::string_view::npos) continue;
      const auto w = number<int>(token.substr(0, x));
      const auto h = number<int>(token.substr(x + 1));
      if (w && h && *w > 0 && *h > 0) {
        o.width = *w;
        o.height = *h;
        sized = true;
      }
      continue;
    }
    const std::string_view key = token.substr(0, eq);
    const std::string_view value = token.substr(eq + 1);
    auto read = [&](auto& field) {
      using T = std::remove_reference_t<decltype(field)>;
      if (const auto v = number<T>(value)) field = *v;
    };
    if (key == "fps") {
      if (!ratio(value, o.fpsNum, o.fpsDen)) return "its frame rate cannot be read";
    } else if (key == "timebase") {
      if (!ratio(value, o.timebaseNum, o.timebaseDen)) return "its time base cannot be read";
      timed = true;
    } else if (key == "bframes") {
      read(o.bframes);
    } else if (key == "mbtree") {
      int on = 0;
      read(on);
      o.mbtree = on != 0;
    } else if (key == "qcomp") {
      read(o.qcomp);
    } else if (key == "qpmin") {
      read(o.qpMin);
    } else if (key == "qpmax") {
      read(o.qpMax);
    } else if (key == "qpstep") {
      read(o.qpStep);
    } else if (key == "ip_ratio") {
      read(o.ipRatio);
    } else if (key == "pb_ratio") {
      read(o.pbRatio);
    } else if (key == "qblur") {
      read(o.qblur);
    } else if (key == "cplxblur") {
      read(o.complexityBlur);
    } else if (key == "zones") {
      if (!zones(value, o.zones)) return "its zones cannot be read";
    }
  }
  if (!sized) return "it gives no picture size";
  if (!timed) return "it gives no time base";
  return std::nullopt;
}

std::optional<std::string> readFrame(std::string_view line, FirstPassFrame& f) {
  int seen = 0;
  while (!line.empty()) {
    line = trimmed(line);
    const auto space = line.find(' ');
    const std::string_view token = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    const auto colon = token.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = token.substr(0, colon);
    const std::string_view value = token.substr(colon + 1);
    auto read = [&](auto& field) {
      using T = std::remove_reference_t<decltype(field)>;
      const auto v = number<T>(value);
      if (!v) return false;
      field = *v;
      ++seen;
      return true;
    };
    bool ok = true;
    if (key == "in") {
      ok = read(f.displayIndex);
    } else if (key == "out") {
      ok = read(f.codedIndex);
    } else if (key == "type") {
      ok = value.size() == 1 && std::string_view("IiPBb").find(value[0]) != std::string_view::npos;
      if (ok) {
        f.type = value[0];
        ++seen;
      }
    } else if (key == "dur") {
      ok = read(f.duration);
    } else if (key == "cpbdur") {
      ok = read(f.cpbDuration);
    } else if (key == "q") {
      ok = read(f.qp);
    } else if (key == "tex") {
      ok = read(f.textureBits);
    } else if (key == "mv") {
      ok = read(f.motionBits);
    } else if (key == "misc") {
      ok = read(f.otherBits);
    } else if (key == "imb") {
      ok = read(f.intraBlocks);
    }
    if (!ok) return "its " + std::string(key) + " cannot be read";
  }
  if (seen != 10) return "a frame's line lacks a field";
  return std::nullopt;
}

}  // namespace

double FirstPass::seconds() const {
  double ticks = 0;
  for (const auto& f : frames)
    ticks += static_cast<double>(f.duration);
  return ticks * static_cast<double>(options.timebaseNum) /
         (2.0 * static_cast<double>(options.timebaseDen));
}

std::variant<FirstPass, FirstPassError> parseFirstPass(std::string_view text) {
  FirstPass pass;
  const auto firstEnd = text.find('\n');
  if (auto why = readOptions(trimmed(text.substr(0, firstEnd)), pass.options))
    return FirstPassError{1, *why};
  text = firstEnd == std::string_view::npos ? std::string_view{} : text.substr(firstEnd + 1);
  std::vector<FirstPassFrame> read;
  std::size_t lineNumber = 1;
  // A frame's line ends with ';'; the weights after "w:" are of no use here.
  while (!text.empty()) {
    ++lineNumber;
    const auto end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty()) continue;
    const auto semicolon = line.find(';');
    if (semicolon == std::string_view::npos)
      return FirstPassError{lineNumber, "a frame's line is cut short"};
    line = line.substr(0, semicolon);
    if (const auto w = line.find(" w:"); w != std::string_view::npos) line = line.substr(0, w);
    FirstPassFrame frame;
    if (auto why = readFrame(line, frame)) return FirstPassError{lineNumber, *why};
    read.push_back(frame);
  }
  if (read.empty()) return FirstPassError{lineNumber + 1, "it holds no frame"};
  // Each frame once, in display order and in coded order alike.
  const auto n = static_cast<int>(read.size());
  pass.frames.assign(read.size(), {});
  std::vector<bool> display(read.size()), coded(read.size());
  for (const auto& f : read) {
    if (f.displayIndex < 0 || f.displayIndex >= n || display[f.displayIndex] || f.codedIndex < 0 ||
        f.codedIndex >= n || coded[f.codedIndex])
      return FirstPassError{0, "its frame numbers are not each frame once"};
    display[f.displayIndex] = coded[f.codedIndex] = true;
    pass.frames[f.displayIndex] = f;
  }
  return pass;
}

}  // namespace orvelane::plan
