#!/usr/bin/env bash
# The soak benchmark: builds quodlin-soak (benchmarks/soak.cpp) and runs the machine for
# 10^10 emulated cycles of type 6 under a random user (keys, joysticks, tape writes and
# listings, the monitor's disk orders R, W, F and C on both drives, snapshots saved and
# restored), printing the resident memory as it goes, which must stay flat, and checking
# that every tape, disk image and snapshot written reads back. A measurement to read; the
# exit status is 1 when something did not read back.
#
# Usage: scripts/soak.sh [--cycles N] [--seed N] [--samples N]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 4 --target quodlin-soak >/dev/null
exec build/quodlin-soak "$@"
