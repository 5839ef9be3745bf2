#!/usr/bin/env bash
# Fits the instruction loop's guesses of the next opcode to the MC-10 BASIC ROM at hand and
# writes them to BUILD_DIR/dispatch-guesses.inc, the file a build takes through
# -DQUODLIN_DISPATCH_GUESSES. A counting runner (QUODLIN_DISPATCH_COUNT, built in
# BUILD_DIR/dispatch-count) runs the ROM idling at its prompt and a BASIC program of
# arithmetic, LOG, EXP, strings and PRINT; for each opcode (and each branch taken) the two
# opcodes that most often followed it become its guesses. Opcodes rarer than one step in
# 10000 of those runs keep the fixed guesses, which a few steps would only replace by chance
# (NOP, rare in the ROM, would lose its guess NOP, and other code's rows of NOPs would run at
# a third of their speed). The guesses change only how fast the machine runs, never what it
# does.
#
# Without a usable ROM (or when the training fails) a file fitted before is kept, so that a
# start from another folder does not undo the fit; with none, the file holds a comment only
# and every opcode keeps the fixed guesses. The file is rewritten only when its contents
# change, so that an unchanged ROM and source recompile nothing. The guesses are taken from
# the ROM: they stay in the build folder.
#
# Usage: scripts/fit-guesses.sh BUILD_DIR [ROM_DIR ...]
#   ROM_DIR  folders searched in turn for mc10.rom, as the program searches its own (default .)
set -euo pipefail
buildDir="$(realpath -m "${1:?usage: scripts/fit-guesses.sh BUILD_DIR [ROM_DIR ...]}")"
shift
# The first folder with a usable mc10.rom: 8192 bytes (the program takes no other size, and
# would run the free firmware instead).
romDir=""
for folder in "${@:-.}"; do
  if [ -f "$folder/mc10.rom" ] && [ "$(stat -c %s "$folder/mc10.rom")" = 8192 ]; then
    romDir="$(realpath -m "$folder")"
    break
  fi
done
cd "$(dirname "$0")/.."
guesses="$buildDir/dispatch-guesses.inc"
countDir="$buildDir/dispatch-count"
mkdir -p "$buildDir"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
noGuesses="// Not fitted to a ROM: the instruction loop keeps its fixed guesses."

# Writes $work/guesses.inc from the counting runner's runs on the ROM; fails, writing
# nothing, if any step does.
fit() {
  cmake -S . -B "$countDir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUODLIN_DESKTOP=OFF -DBUILD_TESTING=OFF \
    -DQUODLIN_DISPATCH_COUNT=ON -DQUODLIN_DISPATCH_GUESSES= >/dev/null || return 1
  cmake --build "$countDir" -j "$(nproc)" --target quodlin-cli >/dev/null || return 1
  local cli="$countDir/quodlin-cli"
  (cd "$work" && "$cli" --machine 2 --rom-dir "$romDir" --seconds 30 --dispatch-profile counts.txt >/dev/null) ||
    return 1
  (cd "$work" && "$cli" --machine 2 --rom-dir "$romDir" --seconds 60 --dispatch-profile counts.txt --type \
    '10 FOR I=1 TO 500: X=I*1.5+LOG(I)/EXP(1): Y$=LEFT$(STR$(X),4)+CHR$(65+I-INT(I/26)*26): PRINT Y$;: NEXT: GOTO 10\nRUN\n' \
    >/dev/null) || return 1
  # "key opcode count" lines in, GUESS(key, first, second) lines out, in key order.
  echo "// The instruction loop's guesses, fitted to mc10.rom by scripts/fit-guesses.sh." >"$work/fitted"
  awk '{ total += $3; steps[$1] += $3 }
       $3 > c1[$1] { if ($1 in o1) { c2[$1] = c1[$1]; o2[$1] = o1[$1] }; c1[$1] = $3; o1[$1] = $2; next }
       $3 > c2[$1] { c2[$1] = $3; o2[$1] = $2 }
       END { for (k in c1) if (steps[k] * 10000 >= total) printf "GUESS(%d, %d, %d)\n", k, o1[k], (k in o2) ? o2[k] : -1 }' \
    "$work/counts.txt" | sort -t '(' -k 2 -n >>"$work/fitted" || return 1
  mv "$work/fitted" "$work/guesses.inc"
}

if [ -n "$romDir" ]; then
  fit || echo "fit-guesses: the training runs on $romDir/mc10.rom failed; the guesses stay as they were" >&2
fi
if [ -f "$work/guesses.inc" ]; then
  cmp -s "$work/guesses.inc" "$guesses" || mv "$work/guesses.inc" "$guesses"
elif [ ! -f "$guesses" ]; then
  echo "$noGuesses" >"$guesses"
fi
