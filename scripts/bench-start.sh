#!/usr/bin/env bash
# Measures the desktop program's start: the wall time from exec to the first frame it
# presents, under a virtual X server with SDL's dummy audio driver, on the MC-10 ROM (not a
# first run: a settings file is written first). Prints each run and the median, in
# milliseconds. A measurement to read, not a pass/fail check.
#
# Usage: scripts/bench-start.sh [path/to/quodlin] [runs]   (default: build/quodlin, 7 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
project="$(pwd)"
rom="$project/../shared/roms/mc10.rom"
binary="$(realpath "${1:-build/quodlin}")"
runs="${2:-7}"
command -v xvfb-run >/dev/null || { echo "bench-start: xvfb-run not found (package xvfb)" >&2; exit 1; }
[ -f "$rom" ] || { echo "bench-start: $rom not found" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp "$rom" "$scratch/mc10.rom"
# quodlin.ini: English, MC10+16K, the defaults otherwise (see emulator/settings.h).
printf '\x04\x01\x02\x07\x03\x7a\x00\x00\xc8\x00\xc8\x00\x00\xf0\x00\x04\x00\x00\x00' >"$scratch/quodlin.ini"

# One X server for all runs, so that its own start is not counted.
export DISPLAY=:97
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
sleep 1

results=()
for ((run = 1; run <= runs; ++run)); do
  start=$(date +%s%N)
  frame=$(cd "$scratch" && SDL_AUDIODRIVER=dummy "$binary" --bench-start | awk '/^first-frame-ns/ {print $2}')
  ms=$(((frame - start) / 1000000))
  results+=("$ms")
  echo "run $run: $ms ms"
done
printf '%s\n' "${results[@]}" | sort -n | awk '{a[NR]=$1} END {print "median " a[int((NR+1)/2)] " ms"}'
