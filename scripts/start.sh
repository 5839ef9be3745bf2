#!/usr/bin/env bash
# Installs what the build needs, builds Quodlin and starts it in its own program folder, the
# user's data folder (~/.local/share/quodlin, or $XDG_DATA_HOME/quodlin; created with its
# roms/ when missing), where quodlin.ini, quodlin.key, quick saves, screenshots and the
# printer file are kept and mc10.rom and the other ROM images belong (in it or its roms/).
# ROM images in the project folder or its roms/ are found too. Nothing is written into the
# project but its build/ folder. Any arguments are passed on to the program.
set -euo pipefail
here="$(pwd)"
cd "$(dirname "$0")/.."
project="$(pwd)"

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target quodlin quodlin-cli >/dev/null
cd "$here" # a file named on the command line is taken from where the script was started
exec "$project/build/quodlin" --home --rom-dir "$project" --rom-dir "$project/roms" "$@"
