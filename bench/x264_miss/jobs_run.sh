#!/bin/bash
# SPDX-License-Identifier: MIT
cd "$(dirname "$0")"
# The films: FILMS/film-640x360-{1..4}.mkv and film-1280x720-{1..4}.mkv.
FILMS=${FILMS:-/work/x264miss/jobs}
for res in 640x360 1280x720; do
  for cores in "$@"; do
    for j in 1 2 4; do
      echo -n "$res cores=$cores "
      taskset -c $cores python3 jobs.py $j $FILMS/film-$res-{1,2,3,4}.mkv
    done
  done
done
