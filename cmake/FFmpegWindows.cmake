# SPDX-License-Identifier: MIT
# libavformat for the Windows build: FFmpeg from Debian's own source package, cross-built with
# mingw-w64 once per build folder and kept to reading films: the file protocol only and no
# network, the demuxers of the containers films and their audio come in (and those libavformat
# probes a stream's codec with), their parsers, the few decoders it needs to fill in what a
# stream's headers leave out, and no encoders, filters or devices.
# It is linked statically into orvelane-media.dll.
include(ExternalProject)
set(ffmpeg ${CMAKE_BINARY_DIR}/ffmpeg)
set(ORVELANE_FFMPEG_PARSERS
  aac aac_latm ac3 dca mlp mpegaudio flac vorbis opus h264 hevc mpeg4video mpegvideo vc1 av1 vp8 vp9)
# The decoders libavformat asks for what neither the container nor a parser states: AAC's sample
# rate and frame size, without which raw ADTS AAC has no timestamps; LPCM's rate and sample size,
# without which its packets have no length; the picture's size of Flash Video's Sorenson H.263
# and of DV, which their containers leave out. libavformat decodes a stream's first frames at most.
set(ORVELANE_FFMPEG_DECODERS ${ORVELANE_FILM_AUDIO_CODECS} flv dvvideo)
set(demuxers ${ORVELANE_FILM_DEMUXERS} ${ORVELANE_STREAM_PROBE_DEMUXERS})
list(REMOVE_DUPLICATES demuxers)
string(REPLACE ";" "," demuxers "${demuxers}")
string(REPLACE ";" "," parsers "${ORVELANE_FFMPEG_PARSERS}")
string(REPLACE ";" "," decoders "${ORVELANE_FFMPEG_DECODERS}")
# No path in the line: FFmpeg keeps it in the library, and two build folders must give one DLL.
set(ORVELANE_FFMPEG_CONFIGURE
  --enable-cross-compile --target-os=mingw32 --arch=x86_64 --cross-prefix=x86_64-w64-mingw32-
  --cc=x86_64-w64-mingw32-gcc-posix --disable-everything --disable-autodetect --disable-x86asm
  --disable-programs --disable-doc --disable-network --disable-avdevice --disable-swresample
  --disable-swscale --disable-postproc --disable-avfilter --disable-debug --enable-static
  --disable-shared --enable-protocol=file --enable-demuxer=${demuxers} --enable-parser=${parsers}
  --enable-decoder=${decoders})
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
set(libraries
  ${ffmpeg}/build/libavformat/libavformat.a ${ffmpeg}/build/libavcodec/libavcodec.a
  ${ffmpeg}/build/libavutil/libavutil.a)
ExternalProject_Add(ffmpeg_windows
  PREFIX ${ffmpeg}
  SOURCE_DIR ${ffmpeg}/src
  BINARY_DIR ${ffmpeg}/build
  # Outside the source folder, which the download makes anew.
  STAMP_DIR ${ffmpeg}/stamp
  TMP_DIR ${ffmpeg}/tmp
  DOWNLOAD_DIR ${ffmpeg}/download
  DOWNLOAD_COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/ffmpeg_source.sh ${ffmpeg}/src
  UPDATE_COMMAND ""
  # From the build folder by a relative path, so that no absolute path reaches the objects.
  CONFIGURE_COMMAND ../src/configure ${ORVELANE_FFMPEG_CONFIGURE}
  BUILD_COMMAND make -j${jobs}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${libraries}
  LOG_DOWNLOAD ON LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)

# The headers are the source's and the build's own; both folders must exist before the build.
file(MAKE_DIRECTORY ${ffmpeg}/src ${ffmpeg}/build)
add_library(ORVELANE::libavformat INTERFACE IMPORTED GLOBAL)
target_include_directories(ORVELANE::libavformat SYSTEM INTERFACE ${ffmpeg}/src ${ffmpeg}/build)
target_link_libraries(ORVELANE::libavformat INTERFACE ${libraries} bcrypt ole32 user32)

# Beside the DLL in the zip: FFmpeg's licence, and what the DLL was built from and how.
string(REPLACE ";" " " configure_line "${ORVELANE_FFMPEG_CONFIGURE}")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/FFMPEG.txt
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${ffmpeg}/src/ORVELANE-SOURCE.txt
          -DVERSION=${ffmpeg}/src/RELEASE "-DCONFIGURE=${configure_line}"
          -DOUTPUT=${CMAKE_BINARY_DIR}/FFMPEG.txt -P ${PROJECT_SOURCE_DIR}/cmake/FFmpegNote.cmake
  DEPENDS ffmpeg_windows ${PROJECT_SOURCE_DIR}/cmake/FFmpegNote.cmake VERBATIM)
add_custom_target(ffmpeg_note ALL DEPENDS ${CMAKE_BINARY_DIR}/FFMPEG.txt)
install(FILES ${CMAKE_BINARY_DIR}/FFMPEG.txt ${ffmpeg}/src/COPYING.LGPLv2.1
        DESTINATION ${ORVELANE_INSTALL_BINDIR})
