#!/usr/bin/env bash
# Measures the desktop program under a virtual X server, for each way the machine is paced:
# by an audio device (SDL's dummy driver, and its disk driver, which writes the samples to a
# file), and with no device at all (the host clock plays the samples). For each: the emulated
# cycles per second at 890 and 1780 kHz against the speed setting, the processor load of a
# run at 890 kHz with the exact video timing (60 frames a second) off and on, and the audio
# underruns. The figures are taken from one second in, once the window is up and the sound
# ring is full. A measurement to read, not a pass/fail check.
#
# Usage: scripts/bench-desktop.sh [path/to/quodlin]   (default: build/quodlin, built here)
# Environment: DRIVERS (default "dummy disk none") the SDL audio drivers to run with; "none"
# names no driver SDL has, so no device opens.
set -euo pipefail
cd "$(dirname "$0")/.."
project="$(pwd)"
rom="$project/../shared/roms/mc10.rom"
drivers="${DRIVERS:-dummy disk none}"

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

# Runs the program for $3 seconds with the audio driver $1 at $2 kHz with the flags byte $4
# (hexadecimal, default 07); sets `cycles`, `cpuSeconds`, `seconds` (of the settled run),
# `frames`, `underruns` and `pacedBy`.
run() {
  local driver=$1 kHz=$2 runSeconds=$3 flags=${4:-07} output
  writeSettings "$kHz" "$flags"
  output="$(cd "$scratch" && SDL_AUDIODRIVER=$driver xvfb-run -a "$binary" --bench-seconds "$runSeconds" 2>/dev/null)" || true
  cycles="$(awk '$1 == "settled-cycles" { print $2 }' <<<"$output")"
  cpuSeconds="$(awk '$1 == "settled-cpu-seconds" { print $2 }' <<<"$output")"
  seconds="$(awk '$1 == "settled-seconds" { print $2 }' <<<"$output")"
  frames="$(awk '$1 == "frames" { print $2 }' <<<"$output")"
  underruns="$(awk '$1 == "underruns" { print $2 }' <<<"$output")"
  pacedBy="$(awk '$1 == "paced-by" { print $2 }' <<<"$output")"
  if [ -z "$cycles" ] || [ -z "$cpuSeconds" ] || [ -z "$seconds" ]; then
    echo "bench-desktop: no measurement from $binary at $kHz kHz with $driver; it printed:" >&2
    echo "$output" >&2
    exit 1
  fi
}

# Each played buffer of 512 samples allows its samples' exact share of the speed (each
# sample's budget carries the fraction and the excess of the sample before), so the machine
# runs kHz x 1000 cycles a second of sound played; the settled run starts and ends with the
# ring full, so nothing is counted ahead. What remains is the player's clock: SDL's dummy and
# disk drivers wait whole milliseconds (23 ms for a 23.2 ms buffer, up to 0.96 % fast) plus
# their own overhead (slower); the host clock plays exactly. Expected: within 1 % of the speed.
for driver in $drivers; do
  for kHz in 890 1780; do
    run "$driver" "$kHz" 11
    awk -v c="$cycles" -v k="$kHz" -v s="$seconds" -v d="$driver" -v p="$pacedBy" -v u="$underruns" 'BEGIN {
      rule = k * 1000; rate = c / s; off = (rate / rule - 1) * 100
      verdict = (off < -1 || off > 1) ? "outside" : "within"
      printf "%-5s (paced by %-6s) %4d kHz: %.0f cycles/s over %.1f s, %+.2f %% of the setting, %s 1 %%; %d underruns\n",
             d, p, k, rate, s, off, verdict, u
    }'
  done
  for flags in 07 27; do
    run "$driver" 890 31 "$flags"
    awk -v t="$cpuSeconds" -v s="$seconds" -v f="$frames" -v d="$driver" -v u="$underruns" -v c="$cycles" \
        -v exact="$([ "$flags" = 27 ] && echo on || echo off)" 'BEGIN {
      printf "%-5s  890 kHz, exact video %-3s: processor load %.2f %% of one core (%.3f s in %.1f s),", d, exact,
             t / s * 100, t, s
      printf " %.1f frames a second, speed %+.2f %%, %d underruns\n", f / (s + 1), (c / s / 890000 - 1) * 100, u
    }'
  done
done
