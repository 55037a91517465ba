#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything with the ci preset (assertions
# on) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The ci preset's build folder (binaryDir in CMakePresets.json).
BUILD_DIR=build-ci
bash scripts/install-deps.sh
bash scripts/build.sh ci
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
