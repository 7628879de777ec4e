# SPDX-License-Identifier: MIT
# The process layer: one header per concern, one source per system, chosen here and nowhere else.
add_library(orvelane_process STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/output_lines.cpp
  # Pure text, built everywhere so that its table of cases runs on Linux too.
  ${CMAKE_CURRENT_LIST_DIR}/src/windows_command_line.cpp)
if(WIN32)
  target_sources(orvelane_process PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/src/process_windows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/interrupts_windows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/machine_windows.cpp)
else()
  target_sources(orvelane_process PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/src/process_posix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/interrupts_posix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/machine_posix.cpp)
endif()
target_include_directories(orvelane_process PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_compile_features(orvelane_process PUBLIC cxx_std_20)
target_link_libraries(orvelane_process PRIVATE orvelane_warnings)
