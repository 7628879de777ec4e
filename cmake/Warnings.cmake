# SPDX-License-Identifier: MIT
# The warnings every target of ours compiles with; each links orvelane_warnings. The presets turn
# them into errors.
option(ORVELANE_WARNINGS_AS_ERRORS "Fail the build on any warning" OFF)
add_library(orvelane_warnings INTERFACE)
target_compile_options(orvelane_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic>
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<BOOL:${ORVELANE_WARNINGS_AS_ERRORS}>>:-Werror>)
