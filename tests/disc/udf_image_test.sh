#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Folders written as UDF 2.50 images by make_udf_image and read back by others: udfinfo (the
# revision, the counts, read-only and closed), 7-Zip (every file byte for byte, with nothing
# before or after the filesystem it cannot place) and libbluray (a BDMV of a film made here).
# A tree gives the same bytes twice; a tree with a symbolic link is refused with no image written.
# Arguments: MAKE_UDF_IMAGE UDFINFO SEVEN_ZIP MAKE_BDMV FFMPEG BD_INFO BD_LIST_TITLES
set -uo pipefail
make_udf_image=$1 udfinfo=$2 seven_zip=$3 make_bdmv=$4 ffmpeg=$5 bd_info=$6 bd_list_titles=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_line() {  # expect_line FILE LINE: the exact line is in the file
  grep -qxF -- "$2" "$1" || fail "$1 has no line '$2'"
}

# A small tree: an empty file, an empty folder, a name beyond Latin-1 (written in 16-bit
# characters), a folder of more names than one sector holds, and a sparse file over 4 GiB with
# data on both sides of its 1 GiB extents' seams and past 4 GiB.
mkdir -p tree/BDMV/STREAM tree/empty tree/many "tree/Ünïcødé ☃"
printf 'INDX0200' >tree/BDMV/index.bdmv
: >tree/BDMV/empty.bin
head -c 70001 /dev/urandom >"tree/Ünïcødé ☃/snow man.bin"
for n in $(seq 1 80); do echo "$n" >"tree/many/a rather long file name number $n.txt"; done
big=tree/BDMV/STREAM/00001.m2ts
truncate -s 4294969000 "$big"
for at in 0 1073739776 2147481000 4294967000; do
  head -c 5000 /dev/urandom | dd of="$big" bs=4096 seek="$at" oflag=seek_bytes conv=notrunc status=none
done

"$make_udf_image" tree tree.iso "Orvelane UDF" 1700000000 >made || fail "make_udf_image failed"
cat made
"$udfinfo" tree.iso >info 2>&1 || fail "udfinfo failed: $(cat info)"
for line in "udfrev=2.50" "label=Orvelane UDF" "numfiles=84" "numdirs=6" "integrity=closed" \
  "accesstype=readonly" "blocksize=2048"; do
  expect_line info "$line"
done
grep -q "^Warning\|Error" info && fail "udfinfo complains: $(grep 'Warning\|Error' info)"
"$seven_zip" l tree.iso >listed 2>&1 || fail "7z cannot list the image: $(cat listed)"
grep -q "ERRORS\|WARNINGS" listed && fail "7z reports: $(grep -A2 'ERRORS\|WARNINGS' listed)"
expect_line listed "Physical Size = $(stat -c %s tree.iso)"
expect_line listed "Version = 2.50"
# (The big file through a pipe, to keep its 4 GiB off the disk.)
"$seven_zip" x -oout '-x!BDMV/STREAM/00001.m2ts' tree.iso >/dev/null 2>&1 || fail "7z cannot extract the image"
diff -r --exclude=00001.m2ts tree out >differences || fail "the files read back differ: $(head -5 differences)"
"$seven_zip" x -so tree.iso BDMV/STREAM/00001.m2ts 2>/dev/null | cmp -s - "$big" ||
  fail "the file over 4 GiB reads back otherwise"
# The filesystem's own sectors as docs/notes/udf-image.md counts them: 288 before the partition,
# 32 for the metadata file's two entries, the metadata twice (2 for the file set, an entry for
# each file and folder and each folder's identifiers, in whole 32-sector units), the files'
# sectors rounded up to 32 and the closing anchor.
python3 - tree "$(stat -c %s tree.iso)" >counted <<'PY' || fail "the image's size is not the one counted: $(cat counted)"
import os, sys
def name_bytes(name):
    units = len(name.encode("utf-16-be")) // 2
    return 1 + (len(name) if all(ord(c) < 256 for c in name) else 2 * units)
def fid(name_length):
    return (38 + name_length + 3) & ~3
metadata, data = 2, 0
for folder, dirs, files in os.walk(sys.argv[1]):
    fids = 40 + sum(fid(name_bytes(n)) for n in dirs + files)
    metadata += 1 + (fids + 2047) // 2048 + len(files)
    data += sum((os.path.getsize(os.path.join(folder, f)) + 2047) // 2048 for f in files)
up = lambda n: (n + 31) // 32 * 32
metadata = up(metadata)
sectors = 288 + up(32 + metadata + data) + metadata + 1
print(f"counted {sectors} sectors, the image has {int(sys.argv[2]) // 2048}")
sys.exit(0 if sectors * 2048 == int(sys.argv[2]) else 1)
PY

# The same tree and time give the same bytes; another time gives others.
touch -d @1800000000 tree/BDMV/index.bdmv
"$make_udf_image" tree again.iso "Orvelane UDF" 1700000000 >/dev/null || fail "the second image failed"
cmp -s tree.iso again.iso || fail "two images of the same tree differ"
"$make_udf_image" tree later.iso "Orvelane UDF" 1700000001 >/dev/null || fail "the third image failed"
cmp -s tree.iso later.iso && fail "the image does not record its time"

# Only folders and regular files go in.
mkdir linked && ln -s ../tree/BDMV/index.bdmv linked/index.bdmv
if "$make_udf_image" linked linked.iso "Linked" 0 2>refusal; then fail "a symbolic link was taken"; fi
grep -q "linked/index.bdmv: neither a directory nor a regular file" refusal ||
  fail "the refusal says: $(cat refusal)"
[ ! -e linked.iso ] || fail "an image was written for a refused tree"

# A Blu-ray folder of a short film, read from its image by libbluray.
"$ffmpeg" -nostdin -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=24000/1001" \
  -f lavfi -i "sine=sample_rate=48000" -t 2 -c:v libx264 -preset ultrafast -threads 2 \
  -x264-params bluray-compat=1:keyint=24 -pix_fmt yuv420p -c:a ac3 -b:a 96k \
  -f mpegts -mpegts_m2ts_mode 1 film.m2ts || exit 1
"$make_bdmv" disc "Disc" --move film.m2ts "Film" 0,1.001 >/dev/null || fail "make_bdmv failed"
"$make_udf_image" disc disc.iso "ORVELANE_DISC" 1700000000 >/dev/null || fail "the BDMV's image failed"
"$bd_info" disc.iso >bd_info.txt 2>&1 || fail "bd_info cannot read the image: $(cat bd_info.txt)"
for line in "Volume Identifier   : ORVELANE_DISC" "BluRay detected     : yes" \
  "First Play supported: yes" "HDMV titles         : 1"; do
  expect_line bd_info.txt "$line"
done
"$bd_list_titles" -l disc.iso >titles 2>&1 || fail "bd_list_titles cannot read the image"
grep -q "duration: 00:00:02 chapters:   2 .* (playlist: 00001.mpls) V:1 A:1 " titles ||
  fail "bd_list_titles lists: $(cat titles)"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
