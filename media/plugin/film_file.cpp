// SPDX-License-Identifier: MIT
#include "film_file.h"

#include <cerrno>
#include <filesystem>

#include "local_path.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace orvelane::media::plugin {

namespace {

namespace fs = std::filesystem;

// Every nested open (a playlist's entries, a reference to another file) is refused as well.
constexpr const char* kOnlyLocalFiles = "file";

bool isSystemError(int code) {
  for (const int error : {ENOENT, EACCES, EPERM, EISDIR, ENOTDIR, ELOOP, ENAMETOOLONG}) {
    if (code == AVERROR(error)) return true;
  }
  return false;
}

}  // namespace

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

FilmFile::FilmFile(const char* utf8Path, Cancellation& cancellation) : path_(utf8Path) {
  open(cancellation);
}

FilmFile::FilmFile(AVIOContext& io, Cancellation& cancellation)
    : path_("memory"), io_(&io), ownsIo_(false) {
  openFormat(path_, cancellation);
}

FilmFile::~FilmFile() {
  if (format_ != nullptr) avformat_close_input(&format_);
  if (io_ != nullptr && ownsIo_) avio_closep(&io_);
}

void FilmFile::fail(orvelane_media_outcome outcome, std::string detail) {
  outcome_ = outcome;
  detail_ = std::move(detail);
}

void FilmFile::failWithCode(int code) {
  if (code == AVERROR_EXIT) return fail(ORVELANE_MEDIA_CANCELLED, {});
  fail(isSystemError(code) ? ORVELANE_MEDIA_SYSTEM_ERROR : ORVELANE_MEDIA_NOT_MEDIA,
       errorText(code));
}

void FilmFile::open(Cancellation& cancellation) {
  // A FIFO or a device would block the open or never end; a folder is no film either.
  std::error_code error;
  const fs::file_status status = fs::status(localPath(path_), error);
  if (error) return fail(ORVELANE_MEDIA_SYSTEM_ERROR, errorText(AVERROR(error.value())));
  if (fs::is_directory(status))
    return fail(ORVELANE_MEDIA_SYSTEM_ERROR, errorText(AVERROR(EISDIR)));
  if (!fs::is_regular_file(status)) return fail(ORVELANE_MEDIA_NOT_A_FILE, {});

  // "file:" in front, so that a name such as "2001: A Space Odyssey.mkv" or "http://x" is a
  // name in the current folder rather than a protocol.
  const std::string url = "file:" + path_;
  AVIOInterruptCB interrupt = cancellation.interruptCallback();
  AVDictionary* ioOptions = nullptr;
  av_dict_set(&ioOptions, "protocol_whitelist", kOnlyLocalFiles, 0);
  int code = avio_open2(&io_, url.c_str(), AVIO_FLAG_READ, &interrupt, &ioOptions);
  av_dict_free(&ioOptions);
  if (code < 0) return failWithCode(code);
  openFormat(url, cancellation);
}

void FilmFile::openFormat(const std::string& url, Cancellation& cancellation) {
  // Probed here, so that a container that is no film can be named in the refusal.
  const AVInputFormat* found = nullptr;
  int code = av_probe_input_buffer2(io_, &found, url.c_str(), nullptr, 0, 0);
  if (code < 0) return failWithCode(code);
  if (av_match_list(found->name, ORVELANE_FILM_FORMATS, ',') <= 0) {
    return fail(ORVELANE_MEDIA_NOT_A_FILM, found->long_name ? found->long_name : found->name);
  }

  format_ = avformat_alloc_context();
  if (format_ == nullptr) return failWithCode(AVERROR(ENOMEM));
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  format_->interrupt_callback = cancellation.interruptCallback();
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", kOnlyLocalFiles, 0);
  av_dict_set(&options, "format_whitelist", ORVELANE_FILM_FORMATS, 0);
  code = avformat_open_input(&format_, url.c_str(), found, &options);
  av_dict_free(&options);
  // A container it knows that ends while its header is read, or right after: no packet at all.
  if (code == AVERROR_EOF) return fail(ORVELANE_MEDIA_NO_PACKETS, {});
  if (code < 0) return failWithCode(code);  // format_ is freed and null
  if (format_->nb_streams == 0 && streamsMayAppear()) {
    if (code = readStreamInfo(); code < 0) return failWithCode(code);
  }
  if (format_->nb_streams == 0) fail(ORVELANE_MEDIA_NOT_MEDIA, "no streams");
}

bool FilmFile::isJoinable() const {
  return av_match_list(format_->iformat->name, "mpeg,mpegts", ',') > 0;
}

bool FilmFile::isChained() const {
  return av_match_list(format_->iformat->name, "ogg", ',') > 0;
}

bool FilmFile::clockMayRestart() const {
  // Raw FLAC numbers its frames from 0 again where another file was joined on with cat.
  return isJoinable() || isChained() || av_match_list(format_->iformat->name, "flac", ',') > 0;
}

int FilmFile::readStreamInfo() {
  if (streamInfoRead_) return 0;
  streamInfoRead_ = true;
  return avformat_find_stream_info(format_, nullptr);
}

}  // namespace orvelane::media::plugin
