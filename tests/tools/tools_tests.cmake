# SPDX-License-Identifier: MIT
# The checks of a player's buffers and clocks, each tried on streams made on the spot: one that
# passes and one with the fault it is there to catch.
find_program(FFPROBE ffprobe)
if(Python3_FOUND AND FFMPEG AND FFPROBE AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  foreach(check vbv_model dvd_scr_check ts_rate_check ts_buffer_check m2ts_ats_check
                h264_vui_check)
    add_test(NAME tools.${check}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${check}_test.sh ${Python3_EXECUTABLE}
                     ${FFMPEG} ${FFPROBE})
  endforeach()
endif()
# orvelane-encode's DVD and Blu-ray streams on busy films, measured by those checks.
if(Python3_FOUND AND FFMPEG AND FFPROBE AND TARGET orvelane-encode AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME orvelane-encode.player_buffers
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/encode/player_buffers_test.sh
                   $<TARGET_FILE:orvelane-encode> ${FFMPEG} ${Python3_EXECUTABLE})
  set_tests_properties(orvelane-encode.player_buffers PROPERTIES LABELS encodes)
endif()
