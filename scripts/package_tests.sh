#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package and the Windows zip twice and checks them as a packager and a user
# would: the same bytes both times, lintian, what the .deb holds and that it works unpacked, and
# the Windows programs from the zip under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
first=$root/build/packages
second=$root/build/packages-again
work=$(mktemp -d)
source scripts/lib/x11_session.sh
trap 'stop_x_session; wineserver --kill 2>/dev/null || true; rm -rf "$work"' EXIT

echo "--- two builds: from this checkout, and from a release tarball of its commit"
checked=0
# ORVELANE_PACKAGES_BUILT=1 checks the packages the last run built, without building them again.
if [ -z "${ORVELANE_PACKAGES_BUILT:-}" ]; then
  bash scripts/package.sh "$first" >"$work/first.log" 2>&1 || { tail -n 40 "$work/first.log"; exit 1; }
  # What a distribution builds from: no git, the commit's date given as SOURCE_DATE_EPOCH.
  tarball=$work/tarball
  mkdir "$tarball"
  git archive --format=tar HEAD | tar -x -C "$tarball"
  (cd "$tarball" && SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct) \
    bash scripts/package.sh "$second") >"$work/second.log" 2>&1 ||
    { tail -n 40 "$work/second.log"; exit 1; }
  # Without SOURCE_DATE_EPOCH a tarball's dates are its release's, noon UTC.
  released=$(sed -n 's/^## [0-9.]* (\([0-9-]*\))$/\1/p' CHANGELOG.md | head -n 1)
  epoch=$(cd "$tarball" && env -u SOURCE_DATE_EPOCH bash -c \
    'source scripts/lib/source_date_epoch.sh && source_date_epoch')
  [ "$epoch" = "$(date -u -d "$released 12:00:00" +%s)" ] ||
    { echo "FAIL: a tarball's date is $epoch, not the release's ($released)" >&2; exit 1; }
fi
deb=$(ls "$first"/orvelane_*_amd64.deb)
zip=$(ls "$first"/orvelane-*-windows-x64.zip)
for package in "$deb" "$zip"; do
  name=$(basename "$package")
  if ! cmp -s "$package" "$second/$name"; then
    echo "FAIL: $name differs between the checkout's build and the tarball's" >&2
    exit 1
  fi
  echo "$(sha256sum "$package" | cut -c1-16)…  $name, twice"
done
checked=$((checked + 1))

echo "--- lintian"
lintian --display-info "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -qE '^[EW]:' "$work/lintian.txt"; then
  echo "FAIL: lintian reports errors or warnings" >&2
  exit 1
fi
checked=$((checked + 1))

echo "--- what the .deb asks for"
depends=$(dpkg-deb -f "$deb" Depends)
# The window is measured in Liberation Sans, which a bare system need not have.
[[ $depends == *"fonts-liberation2 | fonts-liberation"* ]] ||
  { echo "FAIL: the package does not depend on the window's fonts: $depends" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland, ffmpeg, dvdauthor, genisoimage" ] ||
  { echo "FAIL: the package does not recommend qt6-wayland and ffmpeg" >&2; exit 1; }
echo "Depends: $depends; Recommends: qt6-wayland, ffmpeg, dvdauthor, genisoimage"
checked=$((checked + 1))

echo "--- the .deb, unpacked"
unpacked=$work/deb
dpkg-deb -x "$deb" "$unpacked"
(cd "$unpacked" && find . -type f | sort) >"$work/files.txt"
cat >"$work/expected.txt" <<'LIST'
./usr/bin/orvelane
./usr/bin/orvelane-calc
./usr/bin/orvelane-encode
./usr/lib/x86_64-linux-gnu/orvelane/orvelane-media.so
./usr/share/applications/org.example.zhuvarnis.Orvelane.desktop
./usr/share/bash-completion/completions/orvelane-calc
./usr/share/bash-completion/completions/orvelane-encode
./usr/share/doc/orvelane/changelog.gz
./usr/share/doc/orvelane/copyright
./usr/share/icons/hicolor/128x128/apps/orvelane.png
./usr/share/icons/hicolor/16x16/apps/orvelane.png
./usr/share/icons/hicolor/24x24/apps/orvelane.png
./usr/share/icons/hicolor/256x256/apps/orvelane.png
./usr/share/icons/hicolor/32x32/apps/orvelane.png
./usr/share/icons/hicolor/48x48/apps/orvelane.png
./usr/share/icons/hicolor/64x64/apps/orvelane.png
./usr/share/icons/hicolor/72x72/apps/orvelane.png
./usr/share/icons/hicolor/96x96/apps/orvelane.png
./usr/share/icons/hicolor/scalable/apps/orvelane.svg
./usr/share/man/man1/orvelane-calc.1.gz
./usr/share/man/man1/orvelane-encode.1.gz
./usr/share/man/man1/orvelane.1.gz
./usr/share/metainfo/org.example.zhuvarnis.Orvelane.metainfo.xml
./usr/share/zsh/vendor-completions/_orvelane-calc
./usr/share/zsh/vendor-completions/_orvelane-encode
LIST
diff -u "$work/expected.txt" "$work/files.txt" || { echo "FAIL: the file list" >&2; exit 1; }
version=$(sed -n 's/^project(Orvelane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$("$unpacked/usr/bin/orvelane-calc" --version)" = "orvelane-calc $version" ] ||
  { echo "FAIL: the unpacked orvelane-calc does not say its version $version" >&2; exit 1; }
"$unpacked/usr/bin/orvelane-calc" --disc dvd --running-time 2:25:16 --audio 192 \
  --credits-start 2:15:34 --credits-bitrate 200 | grep -qx "4167.93754610278" ||
  { echo "FAIL: the unpacked orvelane-calc does not calculate" >&2; exit 1; }
# It finds its media plugin where the package puts it. 1.5 s of AC-3 at 192k: the audio is
# measured (192041 bit/s, 193 Kbps rounded up) over a running time of 2 s.
ffmpeg -nostdin -v error -f lavfi -i sine -t 1.5 -c:a ac3 -b:a 192k "$work/tone.ac3"
[ "$("$unpacked/usr/bin/orvelane-calc" --disc 1 --overhead 0 --integer "$work/tone.ac3")" = 3807 ] ||
  { echo "FAIL: the unpacked orvelane-calc does not read a media file" >&2; exit 1; }
desktop-file-validate "$unpacked/usr/share/applications/org.example.zhuvarnis.Orvelane.desktop"
appstreamcli validate-tree --no-net "$unpacked" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; echo "FAIL: appstreamcli validate-tree" >&2; exit 1; }
[ "$("$unpacked/usr/bin/orvelane-encode" --version)" = "orvelane-encode $version" ] ||
  { echo "FAIL: the unpacked orvelane-encode does not say its version $version" >&2; exit 1; }
for page in orvelane orvelane-encode orvelane-calc; do
  MANWIDTH=80 man -l "$unpacked/usr/share/man/man1/$page.1.gz" 2>"$work/man.err" >"$work/man.txt"
  [ ! -s "$work/man.err" ] && grep -q "^NAME" "$work/man.txt" ||
    { cat "$work/man.err"; echo "FAIL: man -l $page" >&2; exit 1; }
done
# The examples are literal, so that they can be copied: not filled, not hyphenated.
grep -qF -- "--credits-start 2:15:34 --credits-bitrate 200" "$work/man.txt" ||
  { echo "FAIL: the examples of orvelane-calc(1) are not shown as written" >&2; exit 1; }
echo "file list, orvelane-calc --version and a media file, desktop-file-validate, appstreamcli, man pages: ok"
checked=$((checked + 1))

echo "--- a packager's build: an absolute library folder, no window, no manual pages, no tests"
custom=$work/custom
cmake -S . -B "$custom/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DORVELANE_BUILD_QT=OFF -DORVELANE_MAN_PAGES=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_LIBDIR=/opt/x/lib64 >"$work/custom.log" 2>&1 &&
  cmake --build "$custom/build" >>"$work/custom.log" 2>&1 &&
  DESTDIR=$custom/root cmake --install "$custom/build" >>"$work/custom.log" 2>&1 ||
  { tail -n 40 "$work/custom.log"; echo "FAIL: the packager's build" >&2; exit 1; }
[ -f "$custom/root/opt/x/lib64/orvelane/orvelane-media.so" ] ||
  { echo "FAIL: the media plugin is not under /opt/x/lib64/orvelane" >&2; exit 1; }
[ "$("$custom/root/usr/bin/orvelane-calc" --disc 1 --overhead 0 --integer "$work/tone.ac3")" = 3807 ] ||
  { echo "FAIL: orvelane-calc does not find its plugin under /opt/x/lib64" >&2; exit 1; }
[ ! -e "$custom/root/usr/bin/orvelane" ] && [ ! -e "$custom/root/usr/share/man" ] ||
  { echo "FAIL: the packager's build installs what it was asked to leave out" >&2; exit 1; }
# Without the film reader, orvelane-calc still calculates, and says it cannot read films.
cmake -S . -B "$custom/no-media" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DORVELANE_BUILD_QT=OFF -DORVELANE_MAN_PAGES=OFF -DORVELANE_MEDIA=OFF >>"$work/custom.log" 2>&1 &&
  cmake --build "$custom/no-media" --target orvelane-calc >>"$work/custom.log" 2>&1 ||
  { tail -n 40 "$work/custom.log"; echo "FAIL: the build without the film reader" >&2; exit 1; }
said=$("$custom/no-media/app/orvelane-calc" --disc dvd "$work/tone.ac3" 2>&1 || true)
[ "$said" = "orvelane-calc: this build cannot read films" ] ||
  { echo "FAIL: without the film reader: $said" >&2; exit 1; }
echo "/opt/x/lib64 install reads a film; without the film reader, one clear line: ok"
checked=$((checked + 1))

echo "--- the Windows zip, under Wine"
unzip -q "$zip" -d "$work/zip"
(cd "$work/zip" && ls | sort | tr '\n' ' ') >"$work/zip.txt"
[ "$(cat "$work/zip.txt")" = "COPYING.GPLv2 COPYING.LGPLv2.1 FFMPEG-EXE.txt FFMPEG.txt LICENSE README.md ffmpeg.exe orvelane-calc.exe orvelane-encode.exe orvelane-media.dll orvelane.exe " ] ||
  { echo "FAIL: the zip holds $(cat "$work/zip.txt")" >&2; exit 1; }
# The note says which FFmpeg the film reader carries and how to build it again.
ffmpeg_version=$(dpkg-query -W -f='${source:Version}' libavformat-dev)
grep -qF "Debian's source package ffmpeg $ffmpeg_version" "$work/zip/FFMPEG.txt" &&
  grep -qF -- "--enable-protocol=file" "$work/zip/FFMPEG.txt" ||
  { cat "$work/zip/FFMPEG.txt"; echo "FAIL: FFMPEG.txt" >&2; exit 1; }
# ffmpeg.exe's note names the sources it was built from and how to build it again.
x264_version=$(dpkg-query -W -f='${db:Status-Abbrev} ${source:Version}\n' 'libx264-[0-9]*' |
  awk '$1 == "ii" { print $2 }' | sort -V | tail -n 1)
grep -qF "Debian's source packages ffmpeg $ffmpeg_version and x264 $x264_version" \
  "$work/zip/FFMPEG-EXE.txt" && grep -qF "scripts/ffmpeg_windows_exe.sh" "$work/zip/FFMPEG-EXE.txt" &&
  grep -qF "GNU GENERAL PUBLIC LICENSE" "$work/zip/COPYING.GPLv2" ||
  { cat "$work/zip/FFMPEG-EXE.txt"; echo "FAIL: FFMPEG-EXE.txt or COPYING.GPLv2" >&2; exit 1; }
# The film reader needs no DLL but Windows' own.
x86_64-w64-mingw32-objdump -p "$work/zip/orvelane-media.dll" | sed -n 's/.*DLL Name: //p' |
  sort | tr '\n' ' ' >"$work/dlls.txt"
[ "$(cat "$work/dlls.txt")" = "KERNEL32.dll bcrypt.dll msvcrt.dll " ] ||
  { echo "FAIL: orvelane-media.dll needs $(cat "$work/dlls.txt")" >&2; exit 1; }
# Wine's desktop process starts with the prefix: it must find the display there already.
start_x_session
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
[ "$(wine "$work/zip/orvelane-calc.exe" --version | tr -d '\r')" = "orvelane-calc $version" ] ||
  { echo "FAIL: orvelane-calc.exe --version" >&2; exit 1; }
said=$(wine "$work/zip/orvelane-calc.exe" --disc 1 --overhead 0 --integer "$work/tone.ac3" | tr -d '\r')
[ "$said" = 3807 ] || { echo "FAIL: the zip's orvelane-calc.exe reads no film: $said" >&2; exit 1; }
# ffmpeg.exe alone in a folder of the fresh prefix runs, with the encoders orvelane-encode asks for.
mkdir "$work/alone"
cp "$work/zip/ffmpeg.exe" "$work/alone/"
encoders=$(wine "$work/alone/ffmpeg.exe" -hide_banner -encoders 2>&1 | tr -d '\r')
for encoder in libx264 mpeg2video ac3; do
  grep -q " $encoder " <<<"$encoders" || { echo "FAIL: the zip's ffmpeg.exe has no $encoder" >&2; exit 1; }
done
# orvelane-encode.exe encodes with the ffmpeg.exe beside it, none on PATH.
ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine -t 2 \
  -c:v libx264 -preset ultrafast -c:a ac3 -b:a 128k "$work/small film.mkv"
mkdir "$work/encoded"
WINEPATH="" wine "$work/zip/orvelane-encode.exe" --disc 1 --container mkv --preset ultrafast --quiet \
  -o "Z:$work/encoded" "Z:$work/small film.mkv" >"$work/encode.log" 2>&1 &&
  [ -s "$work/encoded/small film.mkv" ] ||
  { cat "$work/encode.log"; echo "FAIL: the zip's orvelane-encode.exe did not encode" >&2; exit 1; }
wine "$work/zip/orvelane.exe" >"$work/run.log" 2>&1 &
pid=$!
window=$(wait_for_window Orvelane) || fail "orvelane.exe showed no window"
focus_window "$window" || fail "orvelane.exe did not take the focus"
xdotool key --clearmodifiers alt+F4
expect_exit "$pid" 0 || fail "orvelane.exe did not end cleanly"
echo "the zip's files and FFmpeg notes, orvelane-calc.exe --version and a film, ffmpeg.exe alone, orvelane-encode.exe's encode, orvelane.exe started and closed: ok"
checked=$((checked + 1))
# Every failure above ends the script at once.
echo "package checks: $checked passed, 0 failed"
