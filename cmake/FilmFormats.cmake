# SPDX-License-Identifier: MIT
# The containers that films and their audio come in: the only demuxers the film reader opens a
# file with, and the only ones the Windows build of libavformat carries. Names as FFmpeg's
# configure knows them.
set(ORVELANE_FILM_DEMUXERS
  matroska mov avi mpegts mpegps asf flv ogg mxf nut dv
  wav w64 aiff caf mp3 aac ac3 eac3 dts dtshd truehd mlp flac wv)
# The same as libavformat names them at run time, for its format_whitelist.
string(REPLACE "mpegps" "mpeg" ORVELANE_FILM_FORMATS "${ORVELANE_FILM_DEMUXERS}")
string(REPLACE ";" "," ORVELANE_FILM_FORMATS "${ORVELANE_FILM_FORMATS}")
# What libavformat asks when it has to tell a stream's codec from its data (a program stream's
# video, a transport stream's private streams): without them such video was taken for MP3 audio.
# Built into the Windows libavformat; never used to open a file.
set(ORVELANE_STREAM_PROBE_DEMUXERS
  aac ac3 aptx dts dvbsub dvbtxt eac3 h264 hevc loas m4v mjpeg_2000 mp3 mpegvideo truehd)
