# SPDX-License-Identifier: MIT
# The process layer's tests. The test program runs itself as the child, so that the same tests
# run on Linux and, under Wine, on Windows.
add_executable(orvelane_process_tests
  ${CMAKE_CURRENT_LIST_DIR}/process_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_test_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scripted_child.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows_command_line_test.cpp)
if(WIN32)
  target_sources(orvelane_process_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/process_windows_test.cpp)
  # CommandLineToArgvW, as ffmpeg splits its command line.
  target_link_libraries(orvelane_process_tests PRIVATE shell32)
else()
  target_sources(orvelane_process_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/process_posix_test.cpp)
endif()
target_link_libraries(orvelane_process_tests
  PRIVATE orvelane_warnings orvelane_process GTest::gtest)
gtest_discover_tests(orvelane_process_tests DISCOVERY_MODE PRE_TEST)
