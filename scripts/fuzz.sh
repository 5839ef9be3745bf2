#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-fuzz/) and runs each one.
#
#   scripts/fuzz.sh short [TARGET...]   a fixed number of executions per target (the test
#                                       command runs this); fails on any finding
#   scripts/fuzz.sh long [TARGET...]    a minute per target (FUZZ_SECONDS changes it), then
#                                       the executions, coverage and findings of each
#
# The corpus of each target starts from inputs the program makes itself (a tape saved by the
# firmware's S command, a snapshot of that machine, and with ../shared/roms/mc10.rom a
# CSAVEd BASIC program; WAV files of those tapes), the committed fuzz/seeds/<target>/ and
# fuzz/regressions/<target>/.
# A finding's input is left in build-fuzz/findings/<target>/; once the fault is fixed, copy
# it to fuzz/regressions/<target>/, where the test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
project="$(pwd)"
mode="${1:-short}"
shift || true
case "$mode" in short | long) ;; *) echo "usage: scripts/fuzz.sh short|long [TARGET...]" >&2; exit 2 ;; esac

bash scripts/install-deps.sh
build="$project/build-fuzz"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUODLIN_FUZZ=ON >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-4}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^quodlin_fuzz_target(\(.*\))$/\1/p' fuzz/CMakeLists.txt)
fi

# Executions per target in the short mode: a few seconds each.
declare -A shortRuns=([settings]=3000 [key_map]=3000 [rom_image]=600 [tape_k7]=3000 [snapshot]=150
                      [simulation_text]=600 [disk_image]=400 [tape_c10]=1500 [tape_listing]=3000 [wav]=400
                      [debugger_binary]=400 [input_recording]=300)
# The largest input of each target (the default: 8200 bytes); a WAV file needs room for sound.
declare -A maxLength=([wav]=65536)
# Beyond the sanitizers' watch: the WAV reader must never allocate for data a file lacks.
declare -A mallocLimit=([wav]=256)

# The program's own files as seeds: a tape and a snapshot made by the runner.
seeds="$build/program-seeds"
rm -rf "$seeds" && mkdir -p "$seeds"
(
  cd "$seeds"
  export ASAN_OPTIONS=detect_leaks=0
  "$build/quodlin-cli" --machine 3 --tape firmware.k7 --seconds 3 --save-snapshot firmware.mrx \
    --type 'M 4400 86 41 39 7E 44 00\nS 4400 4405 4400 SEED\n' >/dev/null 2>&1
  if [ -f "$project/../shared/roms/mc10.rom" ]; then
    "$build/quodlin-cli" --machine 2 --rom-dir "$project/../shared/roms" --tape basic.k7 --seconds 4 \
      --type '10 PRINT "HELLO"\n20 GOTO 10\nCSAVE "HI"\n' >/dev/null 2>&1
  fi
  printf '10 PRINT "HELLO"\n20 GOTO 10\r\nRUN\n' >typed.txt
  for tape in *.k7; do
    "$build/quodlin-cli" --tape-to-wav "$tape" "${tape%.k7}.wav" --wav-rate 22050 --wav-bits 8 >/dev/null 2>&1
  done
)
# A saved snapshot in the snapshot target's short form (fuzz/fuzz_snapshot.cpp): a mode byte,
# then the header, registers, tape fields, disk flags, 256 bytes from $4000, texts, tape.
snapshotSeed() {
  local file=$1
  part() { dd if="$file" bs=1 skip="$1" count="$2" status=none; }
  printf '\x03'
  part 0 28; part 49180 24; part 49404 20; part 786704 8; part 1523992 8; part $((28 + 0x4000)) 256
  part 1524000 1820; dd if="$file" bs=1 skip=1525820 status=none
}

status=0
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  rm -rf "$findings" && mkdir -p "$corpus" "$findings"
  for folder in "fuzz/seeds/$target" "fuzz/regressions/$target"; do
    [ -d "$folder" ] && find "$folder" -type f -exec cp {} "$corpus/" \;
  done
  case "$target" in
    tape_k7) cp "$seeds"/*.k7 "$corpus/" ;;
    snapshot) snapshotSeed "$seeds/firmware.mrx" >"$corpus/program-firmware" ;;
    simulation_text) cp "$seeds/typed.txt" "$corpus/program-typed" ;;
    tape_listing) cp "$seeds"/*.k7 "$corpus/" ;;
    tape_c10) for tape in "$seeds"/*.k7; do
        { printf '\x00'; cat "$tape"; } >"$corpus/program-$(basename "$tape" .k7)-c10"
        { printf '\x01'; cat "$tape"; } >"$corpus/program-$(basename "$tape" .k7)-cas"
      done ;;
    wav) for sound in "$seeds"/*.wav; do
        { printf '\x00'; cat "$sound"; } >"$corpus/program-$(basename "$sound")"
      done ;;
  esac
  if [ "$mode" = short ]; then
    limit=(-runs="${shortRuns[$target]:-1000}")
  else
    limit=(-max_total_time="${FUZZ_SECONDS:-60}")
  fi
  log="$build/findings/$target.log"
  set +e
  limit+=(-max_len="${maxLength[$target]:-8200}")
  if [ -n "${mallocLimit[$target]:-}" ]; then limit+=(-malloc_limit_mb="${mallocLimit[$target]}"); fi
  (cd "$findings" && ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_$target" "${limit[@]}" \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1)
  result=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  coverage=$(sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\).*/cov \1 ft \2 corpus \3/p' <<<"$done_line")
  found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  summary+=("$(printf '%-16s executions %-8s %-32s findings %s' "$target" "${runs:-?}" "${coverage:-?}" "$found")")
  if [ $result -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    echo "fuzz $target: finding (see $log):" >&2
    grep -E '^fuzz |ERROR|SUMMARY' "$log" | head -20 >&2 || true
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
