#!/usr/bin/env bash
# Installs the Debian packages that building, testing and packaging Quodlin need (dpkg-dev
# and file for CPack's Debian package). Runs apt-get only when something is missing; as root
# directly, otherwise through sudo.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libcli11-dev qt6-base-dev libsdl2-dev libxcb1-dev fonts-dejavu-core crasm clang-format git clang libclang-rt-14-dev librsvg2-bin dpkg-dev file)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
