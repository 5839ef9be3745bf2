#!/usr/bin/env bash
# Measures how much faster than real time the command-line runner emulates, for a base
# commit and the current one side by side: the real MC-10 ROM idling at its prompt, and a
# floating-point BASIC loop typed in and run for 60 emulated seconds. Both commits are built
# from `git archive` in a scratch folder as a plain Release build, the way the start command
# builds them, then run alternately on one pinned core;
# the medians of the runner's own ratio are printed. Before timing, both builds run the
# same option sets and their screens, memory dumps and snapshots are compared byte for byte.
# A measurement to read, not a pass/fail check (it exits 1 only when the outputs differ).
#
# Usage: scripts/bench-speed.sh [BASE [CURRENT]]
#   BASE     commit to compare against (default: HEAD~1)
#   CURRENT  commit to measure (default: HEAD; uncommitted changes are not measured)
# Environment: RUNS (default 5) runs of each build per case, BENCH_SECONDS (default 60) emulated
# seconds a run (longer runs average out more of a noisy machine), BENCH_CPU (default the last
# one) the core to pin to, ROM_DIR (default ../shared/roms beside the project) the folder with
# mc10.rom.
set -euo pipefail
cd "$(dirname "$0")/.."
project="$(pwd)"
base="${1:-HEAD~1}"
current="${2:-HEAD}"
runs="${RUNS:-5}"
seconds="${BENCH_SECONDS:-60}"
cpu="${BENCH_CPU:-$(($(nproc) - 1))}"
romDir="$(realpath -m "${ROM_DIR:-$project/../shared/roms}")"
[ -f "$romDir/mc10.rom" ] || { echo "bench-speed: $romDir/mc10.rom not found (set ROM_DIR)" >&2; exit 1; }

# The BASIC loop: each pass calls SIN, COS, SQR and STR$, so the ROM's floating point runs
# all the time.
basicLoop='10 FOR I=1 TO 100000: A=SIN(I)*COS(I)+SQR(I): B$=STR$(I): NEXT\nRUN\n'

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Builds commit $1 into $scratch/$2/build.
buildCommit() {
  local commit=$1 name=$2
  local src="$scratch/$name/src" build="$scratch/$name/build"
  mkdir -p "$src"
  git archive "$commit" | tar -x -C "$src"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$(nproc)" --target quodlin-cli >/dev/null
}
echo "building base $(git rev-parse --short "$base") and current $(git rev-parse --short "$current") ..."
buildCommit "$base" base
buildCommit "$current" current

pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "$cpu"); fi

# The same option sets on both builds: every output file must be identical. Each build runs
# from the same folder name, since the texts name the folders searched for ROMs.
check() {
  local name=$1
  shift
  local build
  for build in base current; do
    rm -rf "$scratch/run" && mkdir -p "$scratch/run" "$scratch/out-$build"
    cp "$scratch/$build/build/quodlin-cli" "$scratch/run/quodlin-cli"
    (cd "$scratch/run" && ./quodlin-cli "$@" --screen --dump-memory "$name.mem" --save-snapshot "$name.mrx" \
        --screenshot "$name.bmp" >"$name.txt" 2>&1; echo "exit $?" >>"$name.txt")
    mv "$scratch/run/$name".* "$scratch/out-$build/"
  done
}
check idle --machine 2 --rom-dir "$romDir" --seconds 5
check basic --machine 2 --rom-dir "$romDir" --type "$basicLoop" --seconds 5
check basic-fast --machine 2 --rom-dir "$romDir" --type "$basicLoop" --seconds 7 --speed 3000 --chars-per-tick 1
check hello --machine 0 --rom-dir "$romDir" --seconds 6 --type '10 PRINT "HELLO";\n20 GOTO 10\nRUN\n'
check free-firmware --machine 3 --seconds 5
check free-firmware-typed --machine 3 --seconds 4 --type "$basicLoop"
check disk-type --machine 6 --seconds 3
# Sound: the video latch written all the time, which moves the slice's stops mid-instruction.
soundLoop='10 FOR J=1 TO 5: SOUND 100+J*20,3: NEXT\n20 PRINT "DONE";PEEK(9);PEEK(10)\nRUN\n'
check sound --machine 2 --rom-dir "$romDir" --seconds 12 --type "$soundLoop"
check sound-exact --machine 2 --rom-dir "$romDir" --seconds 12 --exact-interrupts --type "$soundLoop"
if diff -r "$scratch/out-base" "$scratch/out-current" >/dev/null; then
  echo "outputs: screens, memory dumps, snapshots and screenshots identical for 9 option sets"
  identical=1
else
  echo "outputs DIFFER:"
  diff -rq "$scratch/out-base" "$scratch/out-current" || true
  identical=0
fi

# Prints the runner's ratio for one run of build $1 on case $2.
ratio() {
  local binary="$scratch/$1/build/quodlin-cli"
  if [ "$2" = idle ]; then
    "${pin[@]}" "$binary" --machine 2 --rom-dir "$romDir" --bench --seconds "$seconds"
  else
    "${pin[@]}" "$binary" --machine 2 --rom-dir "$romDir" --type "$basicLoop" --bench --seconds "$seconds"
  fi | awk '/^ratio/ { print $2 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "ratio to real time, median of $runs alternating runs on cpu $cpu (all runs in brackets):"
for case in idle basic; do
  : >"$scratch/$case-base" && : >"$scratch/$case-current" && : >"$scratch/$case-pairs"
  for ((n = 0; n < runs; ++n)); do
    b=$(ratio base "$case")
    c=$(ratio current "$case")
    echo "$b" >>"$scratch/$case-base"
    echo "$c" >>"$scratch/$case-current"
    awk -v b="$b" -v c="$c" 'BEGIN { printf "%.3f\n", c / b }' >>"$scratch/$case-pairs"
  done
  printf '  %-6s base %6s  current %6s   [%s] [%s]\n' "$case" \
    "$(median <"$scratch/$case-base")" "$(median <"$scratch/$case-current")" \
    "$(sort -n "$scratch/$case-base" | tr '\n' ' ' | sed 's/ $//')" \
    "$(sort -n "$scratch/$case-current" | tr '\n' ' ' | sed 's/ $//')"
done
# The machine's own speed may drift by more than the difference measured (other work on the
# same processor): each current run is divided by the base run just before it, and the median
# of those ratios is the figure to quote.
echo "current / base, median of the $runs pairs (each current run divided by the base run just before it):"
for case in idle basic; do
  printf '  %-6s %s   [%s]\n' "$case" "$(median <"$scratch/$case-pairs")" \
    "$(sort -n "$scratch/$case-pairs" | tr '\n' ' ' | sed 's/ $//')"
done
[ "$identical" = 1 ]
