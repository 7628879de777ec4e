# SPDX-License-Identifier: MIT
# The packages people install: a Debian package on Linux, a zip of the programs on Windows.
# scripts/package.sh builds both, with SOURCE_DATE_EPOCH taken from the commit.
set(CPACK_PACKAGE_NAME orvelane)
set(CPACK_PACKAGE_VENDOR ${ORVELANE_AUTHOR})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ORVELANE_AUTHOR} <${ORVELANE_AUTHOR_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video bitrate that fits a film on a recordable disc")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME orvelane-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION video)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The window is measured in Liberation Sans; on Wayland, Qt's plugin gives it a native window.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ORVELANE_FONTS_PACKAGE} | fonts-liberation")
  # orvelane-encode drives ffmpeg, with its libx264.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, ffmpeg, dvdauthor, genisoimage")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORVELANE_AUTHOR_PAGE})
  # The synopsis is the summary above; CPack indents these lines and marks the empty one.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Orvelane works out the video bitrate at which to encode the main part of a
film so that the whole film fills a recordable disc: DVD-R, DVD-R DL or BD-R
up to BD-R QL. It takes the disc's capacity, the running time, the audio
bitrate, the time the end credits begin, the lower bitrate for the credits
and a container overhead.

The window (in Russian) recomputes the bitrate on every change and puts it
on the clipboard. orvelane-calc gives the same result to scripts and encode
pipelines, and can read the running time and the audio bitrate from the film
itself. orvelane-encode plans, runs ffmpeg's two passes, checks and corrects,
so that the files fill the disc.")
endif()
include(CPack)
