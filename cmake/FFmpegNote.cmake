# SPDX-License-Identifier: MIT
# Writes the note that goes with orvelane-media.dll: the FFmpeg it carries, where that came from
# and how it was built, so that a user can build it again. Run with -P, given SOURCE, VERSION,
# CONFIGURE and OUTPUT.
file(READ ${SOURCE} source)
file(READ ${VERSION} version)
string(STRIP "${source}" source)
string(STRIP "${version}" version)
file(WRITE ${OUTPUT} "orvelane-media.dll, which orvelane.exe and orvelane-calc.exe load to read a
film, carries FFmpeg ${version}: its libavformat, libavcodec and libavutil, under the GNU
Lesser General Public License, version 2.1 (COPYING.LGPLv2.1 beside this note).

${source} (Debian's patches applied), built with mingw-w64 from a build folder beside the
source with:

  ../src/configure ${CONFIGURE}
  make

To build it again, get that source package (\"apt-get source ffmpeg\" on Debian 12), build it as
above, and link orvelane-media.dll against it from Orvelane's own source with its CMake preset
\"windows\".
")
