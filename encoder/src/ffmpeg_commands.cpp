// SPDX-License-Identifier: MIT
#include "orvelane/encoder/ffmpeg_commands.h"

#include <algorithm>

#include "orvelane/encoder/process.h"
#include "orvelane/plan/bits_per_pixel.h"
#include "orvelane/plan/container_row.h"

namespace orvelane::encoder {

namespace {

using boost::multiprecision::cpp_int;
using plan::floorOf;
using plan::Rational;

std::string kbpsArgument(const Rational& kbps) {
  return floorOf(kbps).str() + "k";
}

void append(std::vector<std::string>& out, std::span<const std::string_view> words) {
  for (const std::string_view word : words)
    out.emplace_back(word);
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

// The row's x264 settings, a keyframe a second where it asks for one.
std::string formatParams(std::string_view params, const Rational& framesPerSecond) {
  std::string text(params);
  const std::string_view mark = "{keyint}";
  if (const auto at = text.find(mark); at != std::string::npos) {
    const cpp_int keyint = floorOf(framesPerSecond) > 0 ? floorOf(framesPerSecond) : 1;
    text.replace(at, mark.size(), keyint.str());
  }
  return text;
}

std::string scaledTo(const plan::PictureFormat& picture, int width, bool interlaced) {
  const std::string fps =
      picture.rateDenominator == 1
          ? std::to_string(picture.rateNumerator)
          : std::to_string(picture.rateNumerator) + "/" + std::to_string(picture.rateDenominator);
  const std::string scaledWidth = std::to_string(width);
  const std::string height = std::to_string(picture.height);
  // Fields kept apart, each scaled by itself.
  const std::string fields = interlaced ? ":interl=1" : "";
  if (!picture.shownAsStandardOrWide)
    return "fps=" + fps + ",scale=" + scaledWidth + ":" + height + fields;
  // The shown shape, 16:9 or 4:3, whichever is nearer the film's (1.54 lies between them by
  // ratio); the film scaled into it whole, its display aspect kept, and the rest black. A half
  // frame is shown at the same shape: its pixels are twice as wide.
  // Quoted, the expressions' commas are theirs, not the filter chain's.
  const std::string shape = "if(gt(dar,1.54),16/9,4/3)";
  const std::string wider = "gt(dar," + shape + ")";
  return "fps=" + fps + ",scale=w='if(" + wider + "," + scaledWidth + ",trunc(" + scaledWidth +
         "*dar/" + shape + "/2)*2)':h='if(" + wider + ",trunc(" + height + "*" + shape +
         "/dar/2)*2," + height + ")'" + fields + ",pad=" + scaledWidth + ":" + height +
         ":(ow-iw)/2:(oh-ih)/2,setdar=r='" + shape + "'";
}

std::string fraction(const Rational& value) {
  const std::string top = boost::multiprecision::numerator(value).str();
  return denominator(value) == 1 ? top : top + "/" + denominator(value).str();
}

// The film scaled whole into the Blu-ray frame and boxed in black; its fields scaled apart.
std::string blurayFilter(const plan::BlurayPicture& picture) {
  const bool fields = picture.scan == plan::BlurayPicture::Scan::Interlaced;
  return "fps=" + fraction(picture.framesPerSecond) +
         ",scale=" + std::to_string(picture.pictureWidth) + ":" +
         std::to_string(picture.pictureHeight) + (fields ? ":interl=1" : "") +
         ",pad=" + std::to_string(picture.width) + ":" + std::to_string(picture.height) +
         ":(ow-iw)/2:(oh-ih)/2,setdar=" + (picture.wide ? "16/9" : "4/3");
}

// x264's flags for Blu-ray's interlaced pairs: the fields' order, or progressive frames flagged
// so with their picture structure, which its players read.
std::string blurayScanParams(const plan::BlurayPicture& picture) {
  switch (picture.scan) {
    case plan::BlurayPicture::Scan::Progressive:
      return {};
    case plan::BlurayPicture::Scan::Interlaced:
      return picture.topFieldFirst ? ":tff=1" : ":bff=1";
    case plan::BlurayPicture::Scan::FakeInterlaced:
      return ":fake-interlaced=1:pic-struct=1";
  }
  return {};
}

}  // namespace

std::string videoFilters(const EncodeJob& job) {
  const plan::ContainerRow& row = plan::rowOf(job.container);
  const plan::PicturePlan& picture = job.picture;
  std::vector<std::string> filters;
  // Frames made whole before a crop, whose rows would otherwise split the fields; a Blu-ray's
  // interlaced pair keeps them.
  const bool blurayFields =
      job.bluray && job.bluray->scan != plan::BlurayPicture::Scan::Progressive;
  if (picture.deinterlace && !blurayFields) filters.emplace_back("bwdif=mode=send_frame");
  if (const auto& crop = picture.crop) {
    filters.push_back("crop=" + std::to_string(crop->width) + ":" + std::to_string(crop->height) +
                      ":" + std::to_string(crop->x) + ":" + std::to_string(crop->y));
  }
  const plan::PictureFormat* format = pictureFor(row, job.framesPerSecond);
  if (job.bluray) {
    // Blu-ray's frame is its players': the cropped picture scaled into it whole.
    filters.push_back(blurayFilter(*job.bluray));
  } else if (format) {
    const int width = picture.scale ? picture.scale->width : format->width;
    filters.push_back(scaledTo(*format, width, picture.keepInterlaced));
  } else if (const auto& scale = picture.scale) {
    filters.push_back("scale=" + std::to_string(scale->width) + ":" +
                      std::to_string(scale->height) + ",setsar=1");
  }
  std::string chain;
  for (const std::string& filter : filters)
    chain += (chain.empty() ? "" : ",") + filter;
  return chain;
}

namespace {

// The rate the frames are encoded at: Blu-ray's where it has its own.
Rational encodedRate(const EncodeJob& job) {
  return job.bluray ? job.bluray->framesPerSecond : job.framesPerSecond;
}

// From the keyframes on: what both the passes and the samples give the encoder.
void encoderArguments(std::vector<std::string>& out, const EncodeJob& job, const Rational& kbps,
                      const std::string& zonesText) {
  const plan::ContainerRow& row = plan::rowOf(job.container);
  if (const plan::PictureFormat* picture = pictureFor(row, job.framesPerSecond))
    out.insert(out.end(), {"-g", std::to_string(picture->keyframeFrames)});
  // MPEG-2 coded as fields, in the source's order, as a DVD carries an interlaced film.
  if (job.picture.keepInterlaced && row.encoder == plan::VideoEncoder::Mpeg2)
    out.insert(out.end(), {"-flags", "+ilme+ildct", "-top", job.picture.topFieldFirst ? "1" : "0"});
  if (row.encoder == plan::VideoEncoder::X264) out.insert(out.end(), {"-preset", job.preset});
  append(out, row.encoderOptionsBefore);
  out.insert(out.end(), {"-b:v", kbpsArgument(kbps)});
  append(out, row.encoderOptionsAfter);
  if (row.encoder == plan::VideoEncoder::X264) {
    std::string params = zonesText;
    if (!row.x264Params.empty()) {
      params +=
          std::string(params.empty() ? "" : ":") + formatParams(row.x264Params, encodedRate(job));
    }
    if (job.bluray) params += blurayScanParams(*job.bluray);
    if (!params.empty()) out.insert(out.end(), {"-x264-params", params});
  }
  if (job.limit) {
    out.insert(out.end(), {"-maxrate", std::to_string(job.limit->maxrateKbps) + "k", "-bufsize",
                           std::to_string(job.limit->ceiling.bufferKbit) + "k"});
  }
}

void videoArguments(std::vector<std::string>& out, const EncodeJob& job,
                    const plan::FilmRate& rate) {
  out.insert(out.end(), {"-c:v", std::string(plan::rowOf(job.container).encoderName)});
  // Several films at once share the cores: the same count in every pass, as x264's rate control
  // comes out alike only at the same threads.
  if (job.threads > 0) out.insert(out.end(), {"-threads", std::to_string(job.threads)});
  // The frame rate is made by the filter, not the muxer: the first pass's null muxer would
  // take the film's frames as they come, and its log would not match the second pass's.
  if (const std::string filters = videoFilters(job); !filters.empty())
    out.insert(out.end(), {"-vf", filters});
  encoderArguments(out, job, rate.averageKbps, zones(rate, encodedRate(job)));
}

void formatArguments(std::vector<std::string>& out, plan::Container container) {
  const plan::ContainerRow& row = plan::rowOf(container);
  out.insert(out.end(), {"-f", std::string(row.muxer)});
  // A disc's stream is muxed at its players' rate, on their clock.
  if (row.muxedAtPlayersRate && row.ceiling)
    out.insert(out.end(), {"-muxrate", std::to_string(row.muxRateKbps()) + "k"});
  append(out, row.muxerOptions);
}

}  // namespace

std::vector<std::string> videoEncoderArguments(const EncodeJob& job, const Rational& kbps) {
  std::vector<std::string> out{"-c:v", std::string(plan::rowOf(job.container).encoderName)};
  encoderArguments(out, job, kbps, {});
  return out;
}

Rational encodedFrameRate(plan::Container container, const Rational& filmFramesPerSecond) {
  const plan::PictureFormat* picture = pictureFor(plan::rowOf(container), filmFramesPerSecond);
  return picture ? picture->rate() : filmFramesPerSecond;
}

std::vector<std::string> passArguments(const EncodeJob& job, const plan::FilmRate& rate, int pass,
                                       bool progress) {
  // Every warning once, with its level: the muxer's underflows are read, not dropped.
  std::vector<std::string> out{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel",
                               "repeat+level+warning"};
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
  // format's own frame rate takes its ticks, which its filter gives.
  if (plan::rowOf(job.container).pictures.empty() && !job.bluray)
    out.insert(out.end(), {"-enc_time_base:v", "-1"});
  out.insert(out.end(), {"-pass", std::to_string(pass), "-passlogfile", job.passLog});
  if (pass == 1) {
    out.insert(out.end(), {"-an", "-sn", "-f", "null", "-"});
    return out;
  }
  if (job.encodedAudio.empty()) {
    out.insert(out.end(), {"-c:a", "copy"});
  } else {
    // Each track its own codec: ffmpeg warns of a track that two options name.
    for (std::size_t output = 0; output < job.audioTracks; ++output) {
      const std::string audio = ":a:" + std::to_string(output);
      const auto encoded = std::ranges::find(job.encodedAudio, output, &EncodedTrack::outputAudio);
      if (encoded == job.encodedAudio.end()) {
        out.insert(out.end(), {"-c" + audio, "copy"});
        continue;
      }
      out.insert(out.end(), {"-c" + audio, std::string(encoded->encoding.encoder), "-b" + audio,
                             std::to_string(encoded->encoding.kbps) + "k"});
      if (encoded->encoding.sampleRate > 0)
        out.insert(out.end(), {"-ar" + audio, std::to_string(encoded->encoding.sampleRate)});
    }
  }
  out.insert(out.end(), {"-c:s", "copy"});
  formatArguments(out, job.container);
  out.push_back("file:" + job.output);
  return out;
}

std::vector<int> copiedStreams(const EncodeJob& job) {
  std::vector<int> copied;
  for (const int stream : job.keptStreams) {
    const bool encoded = std::ranges::any_of(job.encodedAudio, [stream](const EncodedTrack& track) {
      return track.streamIndex == stream;
    });
    if (!encoded) copied.push_back(stream);
  }
  return copied;
}

std::vector<std::string> copyCheckArguments(const EncodeJob& job) {
  std::vector<std::string> out{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel",
                               "error",  "-y",       "-i",           "file:" + job.film};
  for (const int stream : copiedStreams(job))
    out.insert(out.end(), {"-map", "0:" + std::to_string(stream)});
  out.insert(out.end(), {"-c", "copy", "-t", "0"});
  formatArguments(out, job.container);
  out.push_back(nullDevice());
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

}  // namespace orvelane::encoder
