#!/usr/bin/env bash
# Installs what the build needs, builds Quodlin and starts it. The folder you start it from
# is its program folder: quodlin.ini, quodlin.key and the ROM images (there or in roms/)
# are looked for there. Any arguments are passed on to the program. With the MC-10 ROM
# there, the instruction loop's guesses are fitted to it first (scripts/fit-guesses.sh): the
# BASIC ROM then runs faster; without it, the build keeps the guesses it has.
set -euo pipefail
here="$(pwd)"
cd "$(dirname "$0")/.."
project="$(pwd)"

bash scripts/install-deps.sh
# The guesses fitted to the ROM the program will take: in the folder, else its roms/.
bash scripts/fit-guesses.sh build "$here" "$here/roms"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DQUODLIN_DISPATCH_GUESSES=$project/build/dispatch-guesses.inc" >/dev/null
cmake --build build -j "$(nproc)" --target quodlin quodlin-cli >/dev/null
cd "$here"
exec "$project/build/quodlin" "$@"
