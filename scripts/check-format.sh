#!/usr/bin/env bash
# Fails when a C++ source differs from what the committed .clang-format makes of it, naming
# the places; `clang-format -i FILE` puts a file right.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find core video devices firmware debug emulator tools app tests -name '*.cpp' -o -name '*.h')
clang-format --dry-run -Werror "${sources[@]}"
