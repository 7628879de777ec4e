# SPDX-License-Identifier: MIT
# Prints the demuxers the film reader's libavformat carries, comma-separated, for FFmpeg's
# configure. Run with -P.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/FilmFormats.cmake)
set(demuxers ${ORVELANE_FILM_DEMUXERS} ${ORVELANE_STREAM_PROBE_DEMUXERS})
list(REMOVE_DUPLICATES demuxers)
string(REPLACE ";" "," demuxers "${demuxers}")
message("${demuxers}")
