#!/usr/bin/env bash
# Measures what the rewind ring costs, with the runner keeping it as the desktop program does
# (a state once an emulated second, 60 kept): on the disk machine with both drives holding a
# disk, its memory, and the host time spent taking the states as a share of one core at the
# machine's real speed (100 %), next to the emulation's own share. A measurement to read,
# not a pass/fail check.
#
# Usage: scripts/bench-rewind.sh [path/to/quodlin-cli]   (default: build/quodlin-cli, built here)
set -euo pipefail
cd "$(dirname "$0")/.."
project="$(pwd)"
if [ $# -ge 1 ]; then
  binary="$(realpath "$1")"
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j 4 --target quodlin-cli >/dev/null
  binary="$project/build/quodlin-cli"
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
truncate -s 737280 "$scratch/a.fd" "$scratch/b.fd"
seconds=300
output="$(cd "$scratch" && "$binary" --machine 6 --bench --rewind --seconds "$seconds" --disk0 a.fd --disk1 b.fd 2>/dev/null)"
awk -v seconds="$seconds" '
  $1 == "host" { host = $3 } $1 == "rewind-states" { states = $2 }
  $1 == "rewind-memory" { memory = $2 } $1 == "rewind-host-seconds" { ring = $2 }
  END {
    printf "rewind ring: %d states, %.2f MiB (bound 8 MiB), disks mounted\n", states, memory / 1048576
    printf "taking the states: %.1f us an emulated second, %.4f %% of one core at 100 %% speed\n",
           ring / seconds * 1e6, ring / seconds * 100
    printf "the emulation itself with the ring: %.4f %% of one core at 100 %% speed\n", host / seconds * 100
  }' <<<"$output"
