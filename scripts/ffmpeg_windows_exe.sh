#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds a static ffmpeg.exe for Windows with mingw-w64, from Debian's FFmpeg source package
# (the version of the system's libavformat, as the film reader's) and libx264 from Debian's x264
# source package (the version of the system's libx264). It carries what orvelane-encode asks of
# ffmpeg and reads the films the film reader reads: no network, no devices, no library of the
# build machine. Puts into OUT_DIR ffmpeg.exe, FFMPEG-EXE.txt (its sources and configure lines)
# and COPYING.GPLv2, which x264 makes its licence.
# Built once into a cache folder named by what goes into it, and reused from there:
# ORVELANE_CACHE (default ~/.cache/orvelane); ORVELANE_JOBS parallel jobs (default 8 at most).
# Usage: ffmpeg_windows_exe.sh OUT_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
scripts=$(cd "$(dirname "$0")" && pwd)
out=$(realpath -m "$1")
source "$scripts/lib/debian_source.sh"

ffmpeg_version=$(dpkg-query -W -f='${source:Version}' libavformat-dev)
x264_version=$(dpkg-query -W -f='${db:Status-Abbrev} ${source:Version}\n' 'libx264-[0-9]*' |
  awk '$1 == "ii" { print $2 }' | sort -V | tail -n 1)
[ -n "$x264_version" ] || { echo "$0: no libx264 installed to take x264's version from" >&2; exit 1; }

# Names as FFmpeg's configure knows them.
demuxers=$(cmake -P "$scripts/lib/film_demuxers.cmake" 2>&1)
decoders=h264,hevc,mpeg1video,mpeg2video,mpeg4,msmpeg4v3,vc1,wmv3,vp8,vp9,dvvideo
decoders+=,aac,aac_latm,ac3,eac3,dca,truehd,mlp,mp2,mp2float,mp3,mp3float,opus,vorbis,flac,alac
decoders+=,wavpack,wmav2,wmapro,'pcm_*'
parsers=aac,aac_latm,ac3,dca,mlp,mpegaudio,flac,vorbis,opus,h264,hevc,mpeg4video,mpegvideo,vc1
parsers+=,av1,vp8,vp9
# The null muxer's first pass takes wrapped frames and 16-bit PCM.
encoders=libx264,mpeg2video,ac3,wrapped_avframe,pcm_s16le
# FFmpeg's dvd muxer is mpeg2dvd to its configure.
muxers=matroska,mp4,mpegts,mpeg2dvd,null
# And those ffmpeg itself puts into a graph: trims for -t and -ss, turns for a rotated film.
filters=scale,fps,pad,aresample,format,aformat,null,anull,trim,atrim,transpose,hflip,vflip
# orvelane-encode's own: the picture boxed and its shape set, the borders and fields found and
# taken out, the samples joined, split for each size and compared.
filters+=,setdar,setsar,crop,cropdetect,idet,bwdif,concat,split,ssim,settb,setpts
bsfs=h264_mp4toannexb,hevc_mp4toannexb,aac_adtstoasc,vp9_superframe

# x264 for 8-bit pictures only, which is what the discs take; its own threads, not winpthread.
x264_configure=(--host=x86_64-w64-mingw32 --cross-prefix=x86_64-w64-mingw32- --enable-static
  --disable-cli --disable-opencl --disable-avs --disable-swscale --disable-lavf --disable-ffms
  --disable-gpac --disable-lsmash --bit-depth=8)
# No absolute path in the line: ffmpeg keeps it in the binary (-buildconf). x264 is found by its
# pkg-config file, the prefix taken from where that file is.
# shellcheck disable=SC2054 # the commas are FFmpeg's lists
ffmpeg_configure=(--enable-cross-compile --target-os=mingw32 --arch=x86_64
  --cross-prefix=x86_64-w64-mingw32- --cc=x86_64-w64-mingw32-gcc-posix --pkg-config=pkg-config
  --pkg-config-flags=--define-prefix
  --disable-everything --disable-autodetect --enable-w32threads --enable-gpl --enable-libx264
  --disable-doc --disable-network --disable-avdevice --disable-postproc --disable-ffplay
  --disable-ffprobe --disable-debug --enable-static --disable-shared
  --extra-ldflags=-static --extra-ldflags=-Wl,--no-insert-timestamp
  --enable-protocol=file,pipe --enable-demuxer="$demuxers" --enable-decoder="$decoders"
  --enable-parser="$parsers" --enable-encoder="$encoders" --enable-muxer="$muxers"
  --enable-filter="$filters" --enable-bsf="$bsfs")

# Everything the bytes depend on names the cache folder: this script, the sources' and the
# tools' versions.
tools=$(dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix \
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev nasm)
key=$(cat "$0" "$scripts/lib/debian_source.sh" "$scripts/ffmpeg_source.sh" \
  "$scripts/lib/film_demuxers.cmake" "$scripts/../cmake/FilmFormats.cmake" |
  { cat; echo "ffmpeg $ffmpeg_version x264 $x264_version $tools"; } | sha256sum | cut -c1-16)
cache_root=${ORVELANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvelane}
cache=$cache_root/ffmpeg-exe/ffmpeg-${ffmpeg_version#*:}-x264-${x264_version#*:}-$key
x264_pkgconfig=../x264-install/usr/local/lib/pkgconfig
files=(ffmpeg.exe FFMPEG-EXE.txt COPYING.GPLv2)

# Each word as the shell reads it back, quoted only where it has to be.
quoted() {
  local word
  for word in "$@"; do
    if [[ $word =~ ^[A-Za-z0-9_=,.:/+-]+$ ]]; then printf ' %s' "$word"; else printf " '%s'" "$word"; fi
  done
}

build() {
  local work=$cache.partial
  rm -rf "$work"
  mkdir -p "$work"
  cd "$work"
  bash "$scripts/ffmpeg_source.sh" ffmpeg
  debian_source x264 "$x264_version" x264
  export SOURCE_DATE_EPOCH LC_ALL=C TZ=UTC
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l ffmpeg/debian/changelog -STimestamp)
  local jobs=${ORVELANE_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
  local start=$SECONDS
  # Both from a build folder beside the source, by relative paths, so no path of this machine
  # reaches the objects.
  mkdir x264-build ffmpeg-build
  (cd x264-build && CC=x86_64-w64-mingw32-gcc-posix ../x264/configure "${x264_configure[@]}" &&
    make -j"$jobs" lib-static && make install-lib-static DESTDIR=../x264-install) >x264-build.log 2>&1 || { tail -n 40 x264-build.log >&2; exit 1; }
  (cd ffmpeg-build && PKG_CONFIG_LIBDIR=$x264_pkgconfig ../ffmpeg/configure "${ffmpeg_configure[@]}") \
    >ffmpeg-configure.log 2>&1 || { tail -n 40 ffmpeg-configure.log >&2; exit 1; }
  # A name configure does not know is only a warning there, and a missing part at run time.
  if grep -E 'did not match anything|Unknown option' ffmpeg-configure.log >&2; then exit 1; fi
  (cd ffmpeg-build && make -j"$jobs" ffmpeg.exe) >ffmpeg-build.log 2>&1 ||
    { tail -n 40 ffmpeg-build.log >&2; exit 1; }
  echo "Built ffmpeg.exe in $((SECONDS - start)) s with $jobs jobs" >&2

  mkdir result
  local x264_point
  x264_point=$(sed -n 's/.*X264_POINTVER "\([^"]*\)".*/\1/p' x264/version.sh)
  cp ffmpeg-build/ffmpeg.exe result/
  cp ffmpeg/COPYING.GPLv2 result/
  cat >result/FFMPEG-EXE.txt <<NOTE
ffmpeg.exe, which orvelane-encode.exe runs to encode, is FFmpeg $(cat ffmpeg/RELEASE) with libx264 $x264_point.
It is under the GNU General Public License, version 2 or later (COPYING.GPLv2 beside this
note), which libx264 makes its licence.

It was built from Debian's source packages ffmpeg $ffmpeg_version and x264 $x264_version
(Debian's patches applied), unpacked as ffmpeg/ and x264/ side by side, with mingw-w64
(Debian's gcc-mingw-w64-x86-64-posix) and nasm, from build folders beside them, with
SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH LC_ALL=C TZ=UTC:

  cd x264-build
  CC=x86_64-w64-mingw32-gcc-posix ../x264/configure$(quoted "${x264_configure[@]}")
  make lib-static
  make install-lib-static DESTDIR=../x264-install
  cd ../ffmpeg-build
  PKG_CONFIG_LIBDIR=$x264_pkgconfig ../ffmpeg/configure$(quoted "${ffmpeg_configure[@]}")
  make ffmpeg.exe

To build it again on Debian 12, run scripts/ffmpeg_windows_exe.sh from Orvelane's own source,
which gets those source packages ("apt-get source ffmpeg x264") and builds them as above.
NOTE
  cd /
  rm -rf "$cache"
  mv "$work/result" "$cache"
  rm -rf "$work"
}

if [ -e "$cache/ffmpeg.exe" ]; then
  echo "Reusing ffmpeg.exe from $cache" >&2
else
  echo "Building ffmpeg.exe into $cache" >&2
  (build)
fi
mkdir -p "$out"
for file in "${files[@]}"; do cp "$cache/$file" "$out/"; done
echo "$out/ffmpeg.exe" >&2
