#!/usr/bin/env bash
# Installs what the build needs, checks the includes against the layers and the formatting,
# builds Quodlin and runs the whole test suite twice: once optimised (as the start command
# builds it), once with AddressSanitizer and UndefinedBehaviorSanitizer (a debug build, with
# the assertions on); then every fuzz target for a fixed, small number of executions
# (scripts/fuzz.sh short).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

# The sources follow the layers and the committed formatting.
bash scripts/check-layers.sh
bash scripts/check-format.sh

# The optimised build as the start command makes it.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUODLIN_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

bash scripts/fuzz.sh short
