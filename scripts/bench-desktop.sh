#!/usr/bin/env bash
# Measures the desktop program under a virtual X server with SDL's dummy audio driver: the
# emulated cycles per second at 890 and 1780 kHz against the audio pacing rule, and the
# processor load of one run at 890 kHz. A measurement to read, not a pass/fail check.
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

# quodlin.ini: format mark 4, English, MC10+16K (type 2), tape and disks write-protected,
# the speed in kHz (big-endian), first joystick on stick 0, zoom 200 % x 200 %,
# breakpoint $0000, patch $F000, volume 4; then the tape and the two disk paths, empty.
writeSettings() {
  local kHz=$1
  printf "\\x04\\x01\\x02\\x07\\x$(printf %02x $((kHz >> 8)))\\x$(printf %02x $((kHz & 255)))" >"$scratch/quodlin.ini"
  printf '\x00\x00\xc8\x00\xc8\x00\x00\xf0\x00\x04\x00\x00\x00' >>"$scratch/quodlin.ini"
}

# Runs the program for $2 seconds at $1 kHz; sets `cycles` and `cpuSeconds`.
run() {
  local kHz=$1 seconds=$2 output
  writeSettings "$kHz"
  output="$(cd "$scratch" && SDL_AUDIODRIVER=dummy xvfb-run -a "$binary" --bench-seconds "$seconds" 2>/dev/null)" || true
  cycles="$(awk '$1 == "cycles" { print $2 }' <<<"$output")"
  cpuSeconds="$(awk '$1 == "cpu-seconds" { print $2 }' <<<"$output")"
  if [ -z "$cycles" ] || [ -z "$cpuSeconds" ]; then
    echo "bench-desktop: no measurement from $binary at $kHz kHz; it printed:" >&2
    echo "$output" >&2
    exit 1
  fi
}

# Each played buffer of 512 samples allows 512 x cyclesPerSample cycles, so the machine runs
# cyclesPerSample x 22050 cycles a second. On top of that come the 8 buffers filled before
# the first one has been played (subtracted below), the excess of each sample's last
# instruction (the slice does not carry it over) and the dummy driver's clock, which waits
# whole milliseconds (23 ms for a 23.2 ms buffer) plus its own overhead.
# The band expected of the head-start-free rate: 882,000-920,000 at 890 kHz, scaled.
expectedHigh=920000 expectedLow=882000
for kHz in 890 1780; do
  run "$kHz" 10
  awk -v c="$cycles" -v k="$kHz" -v seconds=10 -v bandLow="$expectedLow" -v bandHigh="$expectedHigh" 'BEGIN {
    perSample = int(k * 1000 / 22050); rule = perSample * 22050
    rate = c / seconds; paced = (c - 8 * 512 * perSample) / seconds
    low = rule * bandLow / 882000; high = rule * bandHigh / 882000
    verdict = paced < low ? "below" : paced > high ? "above" : "within"
    printf "%4d kHz: %.0f cycles/s in %d s; pacing rule %d (512 x %d cycles per played buffer), %+.2f %%\n",
           k, rate, seconds, rule, perSample, (rate / rule - 1) * 100
    printf "          without the 8 buffers filled ahead: %.0f cycles/s, %+.2f %%; expected %d-%d: %s\n",
           paced, (paced / rule - 1) * 100, low, high, verdict
  }'
done

run 890 30
awk -v t="$cpuSeconds" 'BEGIN {
  printf " 890 kHz: processor load %.1f %% of one core (%.2f s of processor time in 30 s)\n", t / 30 * 100, t
}'
