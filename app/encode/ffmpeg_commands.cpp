// SPDX-License-Identifier: MIT
#include "ffmpeg_commands.h"

namespace orvelane::encode {

namespace {

using boost::multiprecision::cpp_int;
using plan::floorOf;
using plan::Rational;

std::string kbpsArgument(const Rational& kbps) {
  return floorOf(kbps).str() + "k";
}

bool isPal(const Rational& rate) {
  return rate == 25 || rate == 50;
}

// x264's zones count frames: the credits from their first frame to past the last.
std::string zones(const plan::FilmRate& rate, const Rational& framesPerSecond) {
  if (!rate.creditsStartSeconds || !rate.creditsRatio) return {};
  const cpp_int start = floorOf(*rate.creditsStartSeconds * framesPerSecond);
  const cpp_int end = floorOf(rate.spanSeconds * framesPerSecond) + 1;
  // Six decimals: x264 reads the share as a float.
  const cpp_int millionths = floorOf(*rate.creditsRatio * 1'000'000);
  const cpp_int whole = millionths / 1'000'000;
  const cpp_int rest = millionths % 1'000'000;
  std::string share = whole.str() + ".";
  const std::string fraction = rest.str();
  share += std::string(6 - fraction.size(), '0') + fraction;
  return "zones=" + start.str() + "," + end.str() + ",b=" + share;
}

void videoArguments(std::vector<std::string>& out, const EncodeJob& job,
                    const plan::FilmRate& rate) {
  if (job.container == plan::Container::Vob) {
    const Rational dvdRate = dvdFrameRate(job.framesPerSecond);
    const bool pal = isPal(dvdRate);
    // The frame rate is made by the filter, not the muxer: the first pass's null muxer would
    // take the film's frames as they come, and its log would not match the second pass's.
    out.insert(out.end(), {"-c:v", "mpeg2video", "-vf",
                           pal ? "fps=25,scale=720:576" : "fps=30000/1001,scale=720:480", "-g",
                           pal ? "15" : "18", "-bf", "2", "-b:v", kbpsArgument(rate.averageKbps)});
  } else {
    out.insert(out.end(),
               {"-c:v", "libx264", "-preset", job.preset, "-b:v", kbpsArgument(rate.averageKbps)});
    std::string params = zones(rate, job.framesPerSecond);
    if (job.container == plan::Container::M2ts) {
      // Blu-ray's H.264: level 4.1, a keyframe every second at most, four slices.
      const cpp_int keyint = floorOf(job.framesPerSecond) > 0 ? floorOf(job.framesPerSecond) : 1;
      params += std::string(params.empty() ? "" : ":") +
                "bluray-compat=1:slices=4:keyint=" + keyint.str() + ":b-pyramid=strict";
      out.insert(out.end(), {"-level", "4.1", "-pix_fmt", "yuv420p"});
    }
    if (!params.empty()) out.insert(out.end(), {"-x264-params", params});
  }
  if (job.limit) {
    out.insert(out.end(), {"-maxrate", std::to_string(job.limit->maxrateKbps) + "k", "-bufsize",
                           std::to_string(job.limit->ceiling.bufferKbit) + "k"});
  }
}

void formatArguments(std::vector<std::string>& out, plan::Container container) {
  switch (container) {
    case plan::Container::Matroska:
      out.insert(out.end(), {"-f", "matroska"});
      return;
    case plan::Container::Mp4:
      out.insert(out.end(), {"-f", "mp4"});
      return;
    case plan::Container::Ts:
      out.insert(out.end(), {"-f", "mpegts"});
      return;
    case plan::Container::M2ts:
      out.insert(out.end(), {"-f", "mpegts", "-mpegts_m2ts_mode", "1"});
      return;
    case plan::Container::Vob:
      out.insert(out.end(), {"-f", "dvd", "-muxrate", "10080k", "-packetsize", "2048"});
      return;
  }
}

}  // namespace

Rational dvdFrameRate(const Rational& filmRate) {
  return isPal(filmRate) ? Rational(25) : Rational(30000, 1001);
}

std::vector<std::string> passArguments(const EncodeJob& job, const plan::FilmRate& rate, int pass,
                                       bool progress) {
  std::vector<std::string> out{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error"};
  if (progress) out.insert(out.end(), {"-progress", "pipe:1", "-nostats"});
  // A file name is never read as a protocol: "http:x.mkv" or "a: b.mkv" is a local file too.
  out.insert(out.end(), {"-y", "-i", "file:" + job.film, "-map", "0:v:0"});
  if (pass == 2) {
    for (const int stream : job.keptStreams)
      out.insert(out.end(), {"-map", "0:" + std::to_string(stream)});
  }
  videoArguments(out, job, rate);
  // The frames as they come, in both passes alike: a muxer that filled gaps would add frames
  // the first pass never saw.
  out.insert(out.end(), {"-fps_mode", "passthrough"});
  // On the film's own clock too: rounded to ticks of a frame, Matroska's milliseconds put two
  // frames of 23.976 on one tick where the film starts a few ms in (AAC's priming), and x264's
  // rate control, timing its buffer by them, then spends a fraction of the bitrate asked. A
  // DVD's MPEG-2 takes its frame rate's ticks, which its filter gives.
  if (job.container != plan::Container::Vob) out.insert(out.end(), {"-enc_time_base:v", "-1"});
  out.insert(out.end(), {"-pass", std::to_string(pass), "-passlogfile", job.passLog});
  if (pass == 1) {
    out.insert(out.end(), {"-an", "-sn", "-f", "null", "-"});
    return out;
  }
  out.insert(out.end(), {"-c:a", "copy", "-c:s", "copy"});
  formatArguments(out, job.container);
  out.push_back("file:" + job.output);
  return out;
}

std::vector<std::string> copyCheckArguments(const EncodeJob& job) {
  std::vector<std::string> out{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel",
                               "error",  "-y",       "-i",           "file:" + job.film};
  for (const int stream : job.keptStreams)
    out.insert(out.end(), {"-map", "0:" + std::to_string(stream)});
  out.insert(out.end(), {"-c", "copy", "-t", "0"});
  formatArguments(out, job.container);
  out.push_back("/dev/null");
  return out;
}

std::string shellQuoted(std::span<const std::string> words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789_-+=/.,:@%") == std::string::npos;
    if (plain) {
      line += word;
      continue;
    }
    line += '\'';
    for (const char c : word) {
      if (c == '\'') {
        line += "'\\''";
      } else {
        line += c;
      }
    }
    line += '\'';
  }
  return line;
}

}  // namespace orvelane::encode
