#!/usr/bin/env bash
# Fails when an include runs against the layers. Each source folder includes only folders
# that stand before it in this order (folders on one line are side by side and include
# neither each other):
#
#   firmware         our 6803 firmware, assembled at build time
#   cpu              the 6803 on its own (its bus functions are defined by the board)
#   devices video    the devices and the video renderer
#   machine          the board that wires them
#   debug            the disassembler
#   resources        the texts and tables of the user interface
#   emulator         everything window-free that runs the machine for a user
#   recorder         the recording host of the tests, fuzz targets and benchmarks
#   tools app/platform  the command-line runner; the desktop program's SDL audio and joysticks
#   app              the Qt desktop program
#   fuzz benchmarks  the fuzz targets and the benchmarks
#   tests            the test suites
#
# Qt is included only under app/ (app/platform/ included), SDL only under app/platform/.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(
  "firmware"
  "cpu"
  "devices video"
  "machine"
  "debug"
  "resources"
  "emulator"
  "recorder"
  "tools app/platform"
  "app"
  "fuzz benchmarks"
  "tests"
)

status=0
# The folder an include line names: its path up to the file, app/platform kept whole.
includedFolder() {
  case "$1" in
    app/platform/*) echo app/platform ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}
# The layer of a folder, or -1 when it is none of them.
layerOf() {
  local n
  for n in "${!layers[@]}"; do
    for folder in ${layers[$n]}; do
      [ "$folder" = "$1" ] && { echo "$n"; return; }
    done
  done
  echo -1
}

for n in "${!layers[@]}"; do
  for folder in ${layers[$n]}; do
    [ -d "$folder" ] || continue
    skip=()
    [ "$folder" = app ] && skip=(--exclude-dir=platform)
    while IFS=: read -r file line text; do
      included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
      target=$(includedFolder "$included")
      [ -z "$target" ] && continue
      [ "$target" = "$folder" ] && continue
      layer=$(layerOf "$target")
      if [ "$layer" -lt 0 ]; then
        echo "$file:$line: includes $included, from no layer"
        status=1
      elif [ "$layer" -ge "$n" ]; then
        echo "$file:$line: $folder includes $included, which is not below it"
        status=1
      fi
    done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.inc' "${skip[@]}" \
      '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" || true)
  done
done

# forbid FOLDERS PATTERN WHY [SKIPPED]: reports every include line under FOLDERS (but not
# under the subfolder SKIPPED) that matches PATTERN.
forbid() {
  local folders=$1 pattern=$2 why=$3 skipped=${4:-} existing=()
  for folder in $folders; do [ -d "$folder" ] && existing+=("$folder"); done
  [ ${#existing[@]} -eq 0 ] && return
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' --include='*.inc' ${skipped:+--exclude-dir="$skipped"} \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "${existing[@]}" || true)
  if [ -n "$hits" ]; then
    echo "$why:"
    echo "$hits"
    status=1
  fi
}
forbid "firmware cpu devices video machine debug resources emulator recorder tools fuzz benchmarks" \
  'Q[A-Za-z]|qt|SDL' "Qt or SDL outside the desktop program"
forbid "app" 'SDL' "SDL outside app/platform/" platform
exit $status
