#!/usr/bin/env bash
# Measures the desktop program's fast-forward against the command-line runner on the same
# work, side by side in one run: the MC-10 ROM idling at its prompt, and the floating-point
# BASIC loop of scripts/bench-speed.sh typed in and run. The runner's --bench and the
# desktop's --bench-fast-forward (under a virtual X server, no audio device: fast-forward
# mutes the sound anyway) each run the same emulated seconds; both print the ratio to real
# time. The runs alternate, and the medians and their quotient are printed. A measurement to
# read, not a pass/fail check.
#
# Usage: scripts/bench-fast-forward.sh [BUILD]   (default: build, built here)
# Environment: RUNS (default 5) runs of each program per case, IDLE_SECONDS (default 20000) and
# BASIC_SECONDS (default 2000) emulated seconds of the two cases, ROM_DIR (default ../shared/roms
# beside the project) the folder with mc10.rom.
set -euo pipefail
cd "$(dirname "$0")/.."
project="$(pwd)"
runs="${RUNS:-5}"
idleSeconds="${IDLE_SECONDS:-20000}"
basicSeconds="${BASIC_SECONDS:-2000}"
romDir="$(realpath -m "${ROM_DIR:-$project/../shared/roms}")"
[ -f "$romDir/mc10.rom" ] || { echo "bench-fast-forward: $romDir/mc10.rom not found (set ROM_DIR)" >&2; exit 1; }

if [ $# -ge 1 ]; then
  build="$(realpath "$1")"
else
  bash scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$(nproc)" --target quodlin quodlin-cli >/dev/null
  build="$project/build"
fi
command -v xvfb-run >/dev/null || { echo "bench-fast-forward: xvfb-run not found (package xvfb)" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp "$romDir/mc10.rom" "$scratch/mc10.rom"
# quodlin.ini as scripts/bench-desktop.sh writes it: English, MC10+16K (the runner's
# --machine 2), 890 kHz, the exact video timing off.
printf '\x04\x01\x02\x07\x03\x7a\x00\x00\xc8\x00\xc8\x00\x00\xf0\x00\x04\x00\x00\x00' >"$scratch/quodlin.ini"
# The BASIC loop of scripts/bench-speed.sh: the runner types it with RUN, the desktop types
# the listing file and runs it (as File > Run... does).
loopLine='10 FOR I=1 TO 100000: A=SIN(I)*COS(I)+SQR(I): B$=STR$(I): NEXT'
printf '%s\n' "$loopLine" >"$scratch/loop.bas"

# The runner's ratio for case $1.
runner() {
  if [ "$1" = idle ]; then
    "$build/quodlin-cli" --machine 2 --rom-dir "$romDir" --bench --seconds "$idleSeconds"
  else
    "$build/quodlin-cli" --machine 2 --rom-dir "$romDir" --type "$loopLine\\nRUN\\n" --bench --seconds "$basicSeconds"
  fi | awk '/^ratio/ { print $2 }'
}
# The desktop's ratio for case $1.
desktop() {
  local given=() seconds=$idleSeconds
  [ "$1" = basic ] && given=(loop.bas) && seconds=$basicSeconds
  (cd "$scratch" && SDL_AUDIODRIVER=none xvfb-run -a "$build/quodlin" "${given[@]}" --bench-fast-forward "$seconds" \
      2>/dev/null) | awk '/^ratio/ { print $2 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "ratio to real time, median of $runs alternating runs (all runs in brackets):"
for case in idle basic; do
  : >"$scratch/$case-runner" && : >"$scratch/$case-desktop"
  for ((n = 0; n < runs; ++n)); do
    r=$(runner "$case")
    d=$(desktop "$case")
    [ -n "$r" ] && [ -n "$d" ] || { echo "bench-fast-forward: no ratio in the $case case" >&2; exit 1; }
    echo "$r" >>"$scratch/$case-runner"
    echo "$d" >>"$scratch/$case-desktop"
  done
  r=$(median <"$scratch/$case-runner")
  d=$(median <"$scratch/$case-desktop")
  printf '  %-6s runner %7s  desktop fast-forward %7s  desktop / runner %s   [%s] [%s]\n' "$case" "$r" "$d" \
    "$(awk -v r="$r" -v d="$d" 'BEGIN { printf "%.2f", d / r }')" \
    "$(sort -n "$scratch/$case-runner" | tr '\n' ' ' | sed 's/ $//')" \
    "$(sort -n "$scratch/$case-desktop" | tr '\n' ' ' | sed 's/ $//')"
done
