#!/usr/bin/env bash
# Installs what the build needs, checks the includes against the layers and the formatting,
# builds Quodlin and runs the whole test suite twice: once optimised (as the start command
# builds it), once with AddressSanitizer and UndefinedBehaviorSanitizer; in between the
# machine's tests again in a build with other guesses of the instruction loop; then every
# fuzz target for a fixed, small number of executions (scripts/fuzz.sh short).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

# The sources follow the layers and the committed formatting.
bash scripts/check-layers.sh
bash scripts/check-format.sh

# The optimised build as the start command makes it: its guesses fitted to the tests' MC-10
# ROM when that is there (../shared/roms beside the project, where the tests look for it).
bash scripts/fit-guesses.sh build ../shared/roms
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DQUODLIN_DISPATCH_GUESSES=$(pwd)/build/dispatch-guesses.inc"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# A build that counts the instruction loop's successors and takes other guesses than the
# fixed ones (tests/dispatch_guesses.inc): the machine's and the runner's tests, whose results
# must not change, and the tests of the counting.
cmake -S . -B build-guided -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUODLIN_DESKTOP=OFF \
  -DQUODLIN_DISPATCH_COUNT=ON "-DQUODLIN_DISPATCH_GUESSES=$(pwd)/tests/dispatch_guesses.inc"
cmake --build build-guided -j "$jobs"
ctest --test-dir build-guided --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUODLIN_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

bash scripts/fuzz.sh short
