# SPDX-License-Identifier: MIT
# GCC 12 reports warnings about code it has inlined from the standard library and Boost, not
# about ours, and -Werror would make them fail the build:
# - -Wrestrict on std::string's copy helpers at -O2 and above (GCC bug 105329), anywhere strings
#   are built, so it is off for the whole build;
# - -Wmaybe-uninitialized inside boost::multiprecision::cpp_int and boost::optional, off only for
#   the files where it appears (orvelane_silence_gcc_false_positives), and inside std::regex's
#   std::function under the sanitizers.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  add_compile_options(-Wno-restrict)
endif()

function(orvelane_silence_gcc_false_positives)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 12)
    return()
  endif()
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-maybe-uninitialized)
endfunction()
