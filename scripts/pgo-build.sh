#!/usr/bin/env bash
# Builds Quodlin with profile-guided optimisation, trained on the command-line runner (the
# real MC-10 ROM idling and running a floating-point BASIC loop, when the ROM is there; the
# free firmware on a tape-less and a disk type), in three steps in the same build folder:
#   1. a counting build (QUODLIN_DISPATCH_COUNT) whose training runs count which opcode
#      follows which in the instruction loop; the two most frequent successors of each
#      become the loop's guesses (QUODLIN_DISPATCH_GUESSES, the file dispatch-guesses.inc);
#   2. an instrumented build with those guesses, whose training runs write GCC's profile;
#   3. the optimised build with the guesses and that profile.
# The guesses and the profile fit the code the training ran; they stay in the build folder.
#
# Usage: scripts/pgo-build.sh [BUILD_DIR]   (default: build-pgo)
# Environment: ROM_DIR (default ../shared/roms beside the project) the folder with mc10.rom.
set -euo pipefail
cd "$(dirname "$0")/.."
project="$(pwd)"
buildDir="$(realpath -m "${1:-build-pgo}")"
romDir="$(realpath -m "${ROM_DIR:-$project/../shared/roms}")"
profileDir="$buildDir/pgo-profile"
countDir="$buildDir/dispatch-count"
counts="$buildDir/dispatch-counts.txt"
guesses="$buildDir/dispatch-guesses.inc"

training="$(mktemp -d)"
trap 'rm -rf "$training"' EXIT
# Runs the training on the runner $1, with the runner options that follow.
train() {
  local cli=$1
  shift
  (
    cd "$training"
    if [ -f "$romDir/mc10.rom" ]; then
      "$cli" --machine 2 --rom-dir "$romDir" --seconds 30 "$@" >/dev/null
      "$cli" --machine 2 --rom-dir "$romDir" --seconds 30 "$@" \
        --type '10 FOR I=1 TO 100000: A=SIN(I)*COS(I)+SQR(I): B$=STR$(I): NEXT\nRUN\n' >/dev/null
    fi
    "$cli" --machine 3 --seconds 10 --type 'PRINT 1+2\n' "$@" >/dev/null 2>&1
    "$cli" --machine 6 --seconds 5 "$@" >/dev/null 2>&1
  )
}
[ -f "$romDir/mc10.rom" ] || echo "pgo-build: $romDir/mc10.rom not found; training on the free firmware only" >&2

rm -f "$counts" "$guesses"
cmake -S . -B "$countDir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUODLIN_DESKTOP=OFF -DBUILD_TESTING=OFF \
  -DQUODLIN_DISPATCH_COUNT=ON >/dev/null
cmake --build "$countDir" -j "$(nproc)" --target quodlin-cli >/dev/null
train "$countDir/quodlin-cli" --dispatch-profile "$counts"
# For each key, its two most frequent successors ("key opcode count" lines in, GUESS lines
# out). Only keys that took at least one step in 10000 get guesses of their own: the rest
# keep the fixed idioms, which a few steps of the training would only replace by chance
# (NOP, rare in the ROM, would lose its guess NOP, and the NOPs of other code would run at a
# third of their speed).
awk '{ total += $3; steps[$1] += $3 }
     $3 > c1[$1] { if ($1 in o1) { c2[$1] = c1[$1]; o2[$1] = o1[$1] }; c1[$1] = $3; o1[$1] = $2; next }
     $3 > c2[$1] { c2[$1] = $3; o2[$1] = $2 }
     END { for (k in c1) if (steps[k] * 10000 >= total) printf "GUESS(%d, %d, %d)\n", k, o1[k], (k in o2) ? o2[k] : -1 }' \
  "$counts" | sort -t '(' -k 2 -n >"$guesses"

rm -rf "$profileDir"
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUODLIN_PGO=GENERATE \
  "-DQUODLIN_DISPATCH_GUESSES=$guesses" >/dev/null
cmake --build "$buildDir" -j "$(nproc)" --target quodlin-cli >/dev/null
train "$buildDir/quodlin-cli"

cmake -S . -B "$buildDir" -DQUODLIN_PGO=USE >/dev/null
cmake --build "$buildDir" -j "$(nproc)"
echo "pgo-build: optimised build in $buildDir"
