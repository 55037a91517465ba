#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the Quenda desktop application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat <<'MSG'
Quenda was built, but this session has no graphical display (neither DISPLAY
nor WAYLAND_DISPLAY is set), so the desktop window cannot open here.

  - Start it from a graphical session:      build/bin/quenda
  - Or use the command line, no screen needed:
        build/bin/quenda-cli --help
        build/bin/quenda-cli table show FILE.fdt
MSG
  exit 0
fi
exec build/bin/quenda "$@"
