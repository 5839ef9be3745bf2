#!/usr/bin/env bash
# Installs what the build needs, builds Quodlin and starts it. The folder you start it from
# is its program folder: quodlin.ini, quodlin.key and the ROM images (there or in roms/)
# are looked for there. Any arguments are passed on to the program.
set -euo pipefail
here="$(pwd)"
cd "$(dirname "$0")/.."
project="$(pwd)"

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target quodlin quodlin-cli >/dev/null
cd "$here"
exec "$project/build/quodlin" "$@"
