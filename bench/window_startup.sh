#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up to the window shown, the CPU time it took once settled, and peak memory, of orvelane
# against a bare Qt program whose window shows one line of text, side by side under the same
# Xvfb + openbox. Runs are interleaved; medians reported.
# Usage: bench/window_startup.sh [RUNS]   (after: cmake --build --preset release)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
orvelane=build/release/app/orvelane
bare=build/release/bench/bare_qt_window
[ -x "$orvelane" ] && [ -x "$bare" ] || { echo "build the release preset first" >&2; exit 1; }

work=$(mktemp -d)
source scripts/lib/x11_session.sh
trap 'stop_x_session; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_x_session

# Prints "milliseconds-to-shown peak-kB cpu-ms" for one run of a program whose window has this title.
measure() {
  local program=$1 title=$2 start end pid peak cpu
  start=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  pid=$!
  # xdotool's own --sync polls only twice a second
  until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do sleep 0.005; done
  end=$(date +%s%N)
  sleep 0.3  # let it settle after the first paint
  peak=$(awk '/VmHWM/{print $2}' "/proc/$pid/status")
  # nanoseconds on a CPU, summed over the program's threads
  cpu=$(cat /proc/"$pid"/task/*/schedstat | awk '{ns += $1} END{printf "%d", ns / 1000000}')
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$(((end - start) / 1000000)) $peak $cpu"
}

median() { sort -n | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

: >"$work/orvelane" && : >"$work/bare"
measure "$bare" Bare >/dev/null  # warm the caches once
for _ in $(seq "$runs"); do
  measure "$orvelane" Orvelane >>"$work/orvelane"
  measure "$bare" Bare >>"$work/bare"
done

for name in orvelane bare; do
  printf '%-9s start-up %6s ms   CPU %6s ms   peak memory %8s kB\n' "$name" \
    "$(cut -d' ' -f1 "$work/$name" | median)" "$(cut -d' ' -f3 "$work/$name" | median)" \
    "$(cut -d' ' -f2 "$work/$name" | median)"
done
ratio() { awk -v a="$(cut -d' ' -f"$1" "$work/orvelane" | median)" \
              -v b="$(cut -d' ' -f"$1" "$work/bare" | median)" 'BEGIN{printf "%.2fx", a/b}'; }
echo "ratio     start-up $(ratio 1)   CPU $(ratio 3)   peak memory $(ratio 2)   (goal: each at most 1.1x)"
