#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, makes the Debian package and installs it:
# Quenda in the desktop's menu, .fdt files known to the file manager, and
# quenda-cli on the PATH. The package stays in build/ (quenda_*.deb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
(cd build && cpack -G DEB)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get install -y ./build/quenda_*.deb
