// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A film's running time and audio, as the file states them exactly or as reading it through
// measures them; never less than they are. Knows nothing of the form, the command line or a
// toolkit.
namespace orvelane::media {

enum class FigureSource { Container, StatisticsTags, Index, CodecHeader, Measured };

// A rate as the file gives it, exactly: so many a second is numerator / denominator.
struct Fraction {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
};

struct AudioStream {
  int streamIndex = 0;
  std::int64_t bitsPerSecond = 0;  // rounded up
  FigureSource source = FigureSource::Measured;
  // Packets a second: counted over the running time, else as the codec fixes them; none when
  // neither is known.
  std::optional<Fraction> packetsPerSecond;
  std::optional<std::int64_t> bytes;  // where the figure is a count of them
  std::string codec;                  // libavcodec's name for it: "aac", "ac3", "subrip"
  int channels = 0;                   // an audio stream's, where its header gives them
};

// What an encoded file holds, where it was weighed.
struct Weight {
  std::int64_t videoBytes = 0;  // the first video stream's; 0 where the file has none
  std::int64_t videoPackets = 0;
  std::int64_t fileBytes = 0;
  std::int64_t videoBytesAfterSplit = 0;  // where Wanted::videoSplitMicroseconds was given
};

// The first video stream's picture, as its header states it.
struct Picture {
  int width = 0;
  int height = 0;
  std::optional<Fraction> sampleAspect;  // its pixels' shape, where stated
  enum class Fields { Unknown, Progressive, TopFirst, BottomFirst } fields = Fields::Unknown;
};

struct FilmFacts {
  std::string container;                         // what the file is, in libavformat's words
  std::optional<std::int64_t> runningSeconds;    // rounded up to the whole second
  std::optional<std::int64_t> spanMicroseconds;  // the same, exactly: rounded up to the microsecond
  std::optional<FigureSource> durationSource;
  std::vector<AudioStream> audio;         // every audio stream, when all are known
  std::optional<std::int64_t> audioKbps;  // their sum, rounded up; 0 for a film without audio
  std::string durationProblem;            // why there is no running time, naming the file
  std::string audioProblem;               // why there is no audio figure, naming the file
  // The running time the header states, when the file ends well before it (cut short): the
  // figures are then what the file holds, which is what an encode of it holds.
  std::optional<std::int64_t> statedSeconds;
  std::vector<int> unidentifiedStreams;  // streams with packets that nothing identifies
  // Where asked for: every subtitle stream, each measured as audio is; or why not.
  std::vector<AudioStream> subtitles;
  std::string subtitleProblem;
  std::optional<Fraction> videoFrameRate;  // the first video stream's frames a second
  std::optional<Picture> picture;          // where the film has a video stream of known size
  std::optional<Weight> weight;            // where asked for
};

struct FilmReading {
  std::optional<FilmFacts> facts;  // set when the file opened as a film
  std::string error;               // otherwise why not, naming the file
  bool cancelled = false;          // the progress callback stopped the read
};

struct Wanted {
  bool runningTime = true;
  bool audio = true;
  // The running time the caller has, when it reads the film's audio only: where the film gives
  // none of its own, the audio's bytes are spread over this one.
  std::int64_t givenRunningSeconds = 0;
  bool subtitles = false;
  // Every stream counted packet by packet, the video too, with the file's bytes: what an encoded
  // file is checked by. Implies the running time, the audio and the subtitles.
  bool weigh = false;
  // Weighed, the video's bytes from so many microseconds after its first packet: an encode's
  // credits.
  std::int64_t videoSplitMicroseconds = 0;
};

// Told the share of the file read so far (0 to 1) while a figure is measured, which may read the
// whole file; returning false stops the read.
using Progress = std::function<bool(double done)>;

// Reads a local file, and nothing but that file. The name is never taken as a URL. The first
// call loads the plugin that holds libavformat; a program that never reads a film never loads it.
FilmReading readFilm(const std::string& path, Wanted wanted = {}, const Progress& progress = {});

// Reads one film: readFilm, or a test's stand-in.
using FilmReader = std::function<FilmReading(const std::string&, Wanted, const Progress&)>;

// Several films, each as readOne reads it, two at once where the machine has the cores for it;
// the progress is over them all, and is called on one thread at a time, as is begun when each
// film's read begins. After a film that cannot be read, or a cancelled read, no other film starts:
// those not read are cancelled readings.
std::vector<FilmReading> readFilms(const std::vector<std::string>& paths, Wanted wanted = {},
                                   const Progress& progress = {},
                                   const FilmReader& readOne = readFilm,
                                   const std::function<void(std::size_t film)>& begun = {});

}  // namespace orvelane::media
