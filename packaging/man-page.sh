#!/usr/bin/env bash
# Builds quodlin-cli's manual page: the page's template with its options, which the runner's
# own --help lists from one declaration each, put in place of the @OPTIONS@ line.
# Usage: man-page.sh QUODLIN-CLI TEMPLATE OUT
set -euo pipefail
here="$(dirname "$0")"
options="$("$1" --help | awk -f "$here/man-options.awk")"
[[ -n "$options" ]] || { echo "man-page.sh: $1 --help listed no options" >&2; exit 1; }
OPTIONS="$options" awk '$0 == "@OPTIONS@" { print ENVIRON["OPTIONS"]; next } { print }' "$2" > "$3.part"
mv "$3.part" "$3"
