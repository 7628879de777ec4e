# SPDX-License-Identifier: MIT
# The ffmpeg.exe that orvelane-encode.exe runs, beside it in the zip: cross-built from Debian's
# FFmpeg and x264 source packages by scripts/ffmpeg_windows_exe.sh, once per machine into its
# cache (ORVELANE_CACHE, else ~/.cache/orvelane), and copied from there into this build. GPL, for
# x264: its licence and the note of its sources go beside it.
set(ORVELANE_FFMPEG_EXE_DIR ${CMAKE_BINARY_DIR}/ffmpeg-exe)
set(ffmpeg_exe_files
  ${ORVELANE_FFMPEG_EXE_DIR}/ffmpeg.exe ${ORVELANE_FFMPEG_EXE_DIR}/FFMPEG-EXE.txt
  ${ORVELANE_FFMPEG_EXE_DIR}/COPYING.GPLv2)
# Four jobs at most: a cold cache costs minutes, and CI shares its two cores with the tests.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 4)
  set(cores 4)
endif()
add_custom_command(OUTPUT ${ffmpeg_exe_files}
  COMMAND ${CMAKE_COMMAND} -E env ORVELANE_JOBS=${cores}
          bash ${PROJECT_SOURCE_DIR}/scripts/ffmpeg_windows_exe.sh ${ORVELANE_FFMPEG_EXE_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/ffmpeg_windows_exe.sh
          ${PROJECT_SOURCE_DIR}/scripts/ffmpeg_source.sh
          ${PROJECT_SOURCE_DIR}/scripts/lib/debian_source.sh
          ${PROJECT_SOURCE_DIR}/scripts/lib/film_demuxers.cmake
          ${PROJECT_SOURCE_DIR}/cmake/FilmFormats.cmake
  USES_TERMINAL VERBATIM)
add_custom_target(ffmpeg_exe ALL DEPENDS ${ffmpeg_exe_files})
install(FILES ${ffmpeg_exe_files} DESTINATION ${ORVELANE_INSTALL_BINDIR})
