#!/usr/bin/env bash
# Builds Quodlin optimised and makes its Debian package with CPack:
# build/quodlin_<version>_<arch>.deb (the version is the build date), with its dependencies
# declared. Install it with `sudo apt install ./build/quodlin_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 4 >/dev/null
rm -f build/quodlin_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/quodlin_*.deb
