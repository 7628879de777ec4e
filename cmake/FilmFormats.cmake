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
# The audio codecs that films come in, as FFmpeg names their decoders. libavformat asks a stream's
# decoder for what its headers leave out (DVD and Blu-ray LPCM state their sample rate and size in
# each packet only, raw ADTS AAC its frame size), so the Windows libavformat carries each of these
# as the Linux one does, and both builds read a film of each (tests/windows/make_films.sh).
set(ORVELANE_FILM_AUDIO_CODECS
  aac aac_latm ac3 eac3 dca truehd mlp mp2 mp3 flac vorbis opus alac wavpack
  pcm_s16le pcm_s16be pcm_s24le pcm_s24be pcm_s32le pcm_f32le pcm_u8 pcm_dvd pcm_bluray)
