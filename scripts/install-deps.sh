#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages Quenda needs to build, run and test,
# skipping the ones already present. Run as root (or with sudo).
#
#   bash scripts/install-deps.sh          install what is missing
#   bash scripts/install-deps.sh --list   print the package names, one per line; install nothing
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev libgl-dev
  libqt6opengl6-dev   # Qt 6 Charts' CMake files need Qt 6 OpenGL's; qt6-charts-dev does not pull it in
  qt6-qpa-plugins qt6-translations-l10n fonts-liberation
  libsqlite3-dev libzip-dev libpugixml-dev libxlsxwriter-dev libfreexl-dev libexpat1-dev
  nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  xdg-utils
  desktop-file-utils   # the install test validates the desktop entry with it
  clang-format   # scripts/test.sh checks every C++ file against .clang-format (scripts/check-format.sh)
  r-mathlib   # optional: R's math library as a test-only oracle (tests/core/distributions_oracle)
)

if [ $# -gt 0 ]; then
  case "$1" in
    --list) printf '%s\n' "${packages[@]}"; exit 0 ;;
    *) echo "usage: install-deps.sh [--list]" >&2; exit 2 ;;
  esac
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
