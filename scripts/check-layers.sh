#!/usr/bin/env bash
# Fails when an include runs against the layers: the machine (core/, video/, devices/,
# firmware/, debug/) never includes the emulator layer or the front ends; emulator/ and
# tools/ never include app/; Qt is included only under app/, SDL only under app/platform/.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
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

machine="core video devices firmware debug"
forbid "$machine" 'emulator/|app/|tools/' "the machine includes a layer above it"
forbid "emulator tools fuzz" 'app/' "the emulator layer or the runner includes the desktop program"
forbid "$machine emulator tools fuzz resources" 'Q[A-Za-z]|qt|SDL' "Qt or SDL outside the desktop program"
forbid "app" 'SDL' "SDL outside app/platform/" platform
exit $status
