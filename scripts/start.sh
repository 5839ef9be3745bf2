#!/usr/bin/env bash
# Installs what the build needs, builds Quodlin and starts it. For now this runs the
# command-line runner on the MC-10 configuration and prints its screen; any arguments are
# passed on to it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target quodlin-cli >/dev/null
if [ $# -eq 0 ]; then set -- --machine 2 --screen; fi
exec ./build/quodlin-cli "$@"
