#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks that every C++ file matches .clang-format,
# builds everything with the ci preset (assertions on) and runs every test.
#
#   bash scripts/test.sh
#   bash scripts/test.sh --check-install-list TOOL
#       after the build, also runs `TOOL BUILD_DIR PACKAGE...` with the install list, which fails
#       when the build used a system file that no listed package installs (CI does this)
set -euo pipefail
cd "$(dirname "$0")/.."
# The ci preset's build folder (binaryDir in CMakePresets.json).
BUILD_DIR=build-ci

check_tool=""
if [ $# -gt 0 ]; then
  case "$1" in
    --check-install-list) [ $# -eq 2 ] || { echo "usage: test.sh [--check-install-list TOOL]" >&2; exit 2; }
                          check_tool=$2 ;;
    *) echo "usage: test.sh [--check-install-list TOOL]" >&2; exit 2 ;;
  esac
fi

bash scripts/install-deps.sh
# A file that differs from .clang-format fails the run before the build starts.
bash scripts/check-format.sh
bash scripts/build.sh ci
if [ -n "$check_tool" ]; then
  # shellcheck disable=SC2046 # one package name per word
  bash "$check_tool" "$BUILD_DIR" $(bash scripts/install-deps.sh --list)
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
