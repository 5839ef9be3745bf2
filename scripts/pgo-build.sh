#!/usr/bin/env bash
# Builds Quodlin with profile-guided optimisation in three steps in the same build folder:
#   1. the instruction loop's guesses of the next opcode fitted to the ROM by
#      scripts/fit-guesses.sh (dispatch-guesses.inc);
#   2. an instrumented build with those guesses, trained on the command-line runner (the
#      real MC-10 ROM idling and running a floating-point BASIC loop, when the ROM is there;
#      the free firmware on a tape-less and a disk type), whose runs write GCC's profile;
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
guesses="$buildDir/dispatch-guesses.inc"

training="$(mktemp -d)"
trap 'rm -rf "$training"' EXIT
# Runs the training on the runner $1.
train() {
  local cli=$1
  (
    cd "$training"
    if [ -f "$romDir/mc10.rom" ]; then
      "$cli" --machine 2 --rom-dir "$romDir" --seconds 30 >/dev/null
      "$cli" --machine 2 --rom-dir "$romDir" --seconds 30 \
        --type '10 FOR I=1 TO 100000: A=SIN(I)*COS(I)+SQR(I): B$=STR$(I): NEXT\nRUN\n' >/dev/null
    fi
    "$cli" --machine 3 --seconds 10 --type 'PRINT 1+2\n' >/dev/null 2>&1
    "$cli" --machine 6 --seconds 5 >/dev/null 2>&1
  )
}
[ -f "$romDir/mc10.rom" ] || echo "pgo-build: $romDir/mc10.rom not found; training on the free firmware only" >&2

bash scripts/fit-guesses.sh "$buildDir" "$romDir"

rm -rf "$profileDir"
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUODLIN_PGO=GENERATE \
  "-DQUODLIN_DISPATCH_GUESSES=$guesses" >/dev/null
cmake --build "$buildDir" -j "$(nproc)" --target quodlin-cli >/dev/null
train "$buildDir/quodlin-cli"

cmake -S . -B "$buildDir" -DQUODLIN_PGO=USE >/dev/null
cmake --build "$buildDir" -j "$(nproc)"
echo "pgo-build: optimised build in $buildDir"
