// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "orvelane/media/plugin_interface.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace orvelane::media::plugin {

// Asked now and then whether to go on; once it says no, every read of the file fails at once.
class Cancellation {
 public:
  Cancellation(orvelane_media_progress progress, void* context)
      : progress_(progress), context_(context) {}

  // False once the caller has asked to stop.
  bool goOn(double done) {
    if (!stopped_ && progress_ != nullptr && progress_(context_, done) != 0) stopped_ = true;
    return !stopped_;
  }
  bool stopped() const { return stopped_; }
  AVIOInterruptCB interruptCallback() { return {&Cancellation::interrupted, this}; }

 private:
  static int interrupted(void* self) { return static_cast<Cancellation*>(self)->stopped_ ? 1 : 0; }

  orvelane_media_progress progress_;
  void* context_;
  bool stopped_ = false;
};

// A local file opened as a film: only through libavformat's file protocol, and only with the
// demuxers of the containers films and their audio come in, so that no playlist, concatenation
// or image sequence makes it open anything else.
class FilmFile {
 public:
  FilmFile(const char* utf8Path, Cancellation& cancellation);
  // A film's bytes that the caller has open already (a fuzzer's, in memory), read as a file's
  // are; `io` stays the caller's.
  FilmFile(AVIOContext& io, Cancellation& cancellation);
  ~FilmFile();
  FilmFile(const FilmFile&) = delete;
  FilmFile& operator=(const FilmFile&) = delete;

  // ORVELANE_MEDIA_READ when open; otherwise why not, with detail().
  orvelane_media_outcome outcome() const { return outcome_; }
  const std::string& detail() const { return detail_; }
  AVFormatContext& format() { return *format_; }
  AVIOContext& io() { return *io_; }
  const std::string& path() const { return path_; }

  // libavformat's look into the first packets, once: the streams of a container without a header
  // (MPEG program and transport streams), and a duration that its headers leave out.
  int readStreamInfo();
  // Such a container may start a stream anywhere, even after the first look.
  bool streamsMayAppear() const { return (format_->ctx_flags & AVFMTCTX_NOHEADER) != 0; }
  // MPEG program and transport streams are cut and joined as they are (a DVD's cells, the pieces
  // of a recording): their streams may start anywhere, and their timestamps may start again.
  bool isJoinable() const;
  // A joinable film's clock, a chained Ogg stream's (parts joined with cat, as recorded radio
  // and audio books are) or raw FLAC's (files joined with cat), starts again at each join; the
  // first and last timestamps miss the parts between.
  bool clockMayRestart() const;
  // Ogg files joined with cat: a valid Ogg stream whose parts each start their clock again.
  bool isChained() const;

 private:
  void open(Cancellation& cancellation);
  // The container found in io_'s bytes, opened with only the demuxers of films.
  void openFormat(const std::string& url, Cancellation& cancellation);
  void fail(orvelane_media_outcome outcome, std::string detail);
  void failWithCode(int code);

  std::string path_;
  orvelane_media_outcome outcome_ = ORVELANE_MEDIA_READ;
  std::string detail_;
  AVIOContext* io_ = nullptr;
  bool ownsIo_ = true;
  AVFormatContext* format_ = nullptr;
  bool streamInfoRead_ = false;
};

// libavformat's words for an error code.
std::string errorText(int code);

}  // namespace orvelane::media::plugin
