# SPDX-License-Identifier: MIT
# The containers that films and their audio come in: the only demuxers the film reader opens a
# file with, and the only ones the Windows build of libavformat carries. Names as FFmpeg's
# configure knows them.
set(ORVELANE_FILM_DEMUXERS
  matroska mov avi mpegts mpegps asf flv ogg
  wav w64 aiff caf mp3 aac ac3 eac3 dts dtshd truehd mlp flac wv)
# The same as libavformat names them at run time, for its format_whitelist.
string(REPLACE "mpegps" "mpeg" ORVELANE_FILM_FORMATS "${ORVELANE_FILM_DEMUXERS}")
string(REPLACE ";" "," ORVELANE_FILM_FORMATS "${ORVELANE_FILM_FORMATS}")
