#!/usr/bin/env bash
# Measures the desktop program under a virtual X server with SDL's dummy audio driver: the
# emulated cycles per second at 890 and 1780 kHz against the speed setting, which the audio
# pacing keeps exactly, and the processor load of a run at 890 kHz with the exact video timing
# (60 frames a second) off and on. A measurement to read, not a pass/fail check.
#
# Usage: scripts/bench-desktop.sh [path/to/quodlin]   (default: build/quodlin, built here)
set -euo pipefail
cd "$(dirname "$0")/.."
project="$(pwd)"
rom="$project/../shared/roms/mc10.rom"

if [ $# -ge 1 ]; then
  binary="$(realpath "$1")"
else
  bash scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$(nproc)" --target quodlin >/dev/null
  binary="$project/build/quodlin"
fi
command -v xvfb-run >/dev/null || { echo "bench-desktop: xvfb-run not found (package xvfb)" >&2; exit 1; }
[ -f "$rom" ] || { echo "bench-desktop: $rom not found" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp "$rom" "$scratch/mc10.rom"

# quodlin.ini: format mark 4, English, MC10+16K (type 2), the flags (tape and disks
# write-protected, plus bit 5 for the exact video timing), the speed in kHz (big-endian),
# first joystick on stick 0, zoom 200 % x 200 %, breakpoint $0000, patch $F000, volume 4;
# then the tape and the two disk paths, empty.
writeSettings() {
  local kHz=$1 flags=$2
  printf "\\x04\\x01\\x02\\x$flags\\x$(printf %02x $((kHz >> 8)))\\x$(printf %02x $((kHz & 255)))" >"$scratch/quodlin.ini"
  printf '\x00\x00\xc8\x00\xc8\x00\x00\xf0\x00\x04\x00\x00\x00' >>"$scratch/quodlin.ini"
}

# Runs the program for $2 seconds at $1 kHz with the flags byte $3 (hexadecimal, default 07);
# sets `cycles`, `frames` and `cpuSeconds`.
run() {
  local kHz=$1 seconds=$2 flags=${3:-07} output
  writeSettings "$kHz" "$flags"
  output="$(cd "$scratch" && SDL_AUDIODRIVER=dummy xvfb-run -a "$binary" --bench-seconds "$seconds" 2>/dev/null)" || true
  cycles="$(awk '$1 == "cycles" { print $2 }' <<<"$output")"
  frames="$(awk '$1 == "frames" { print $2 }' <<<"$output")"
  cpuSeconds="$(awk '$1 == "cpu-seconds" { print $2 }' <<<"$output")"
  if [ -z "$cycles" ] || [ -z "$cpuSeconds" ]; then
    echo "bench-desktop: no measurement from $binary at $kHz kHz; it printed:" >&2
    echo "$output" >&2
    exit 1
  fi
}

# Each played buffer of 512 samples allows its samples' exact share of the speed (each
# sample's budget carries the fraction and the excess of the sample before), so the machine
# runs kHz x 1000 cycles a second of sound played. Off that come the 8 buffers filled before
# the first one has been played (subtracted below). What remains is the dummy driver's
# clock: it waits whole milliseconds (23 ms for a 23.2 ms buffer, up to 0.96 % fast) plus its
# own overhead (slower). Expected: within 1 % of the speed.
for kHz in 890 1780; do
  run "$kHz" 10
  awk -v c="$cycles" -v k="$kHz" -v seconds=10 'BEGIN {
    rule = k * 1000; headStart = 8 * 512 * rule / 22050
    rate = c / seconds; paced = (c - headStart) / seconds
    off = (paced / rule - 1) * 100
    verdict = (off < -1 || off > 1) ? "outside" : "within"
    printf "%4d kHz: %.0f cycles/s in %d s; pacing rule %d cycles/s, %+.2f %%\n", k, rate, seconds, rule,
           (rate / rule - 1) * 100
    printf "          without the 8 buffers filled ahead (%.0f cycles): %.0f cycles/s, %+.2f %%, %s 1 %%\n",
           headStart, paced, off, verdict
  }'
done

for flags in 07 27; do
  run 890 30 "$flags"
  awk -v t="$cpuSeconds" -v f="$frames" -v exact="$([ "$flags" = 27 ] && echo on || echo off)" 'BEGIN {
    printf " 890 kHz, exact video %-3s: processor load %.1f %% of one core (%.2f s of processor time in 30 s),",
           exact, t / 30 * 100, t
    printf " %.1f frames a second\n", f / 30
  }'
done
