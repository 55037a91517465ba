#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks every tracked C++ source and header against .clang-format. Lists the
# files that differ and exits 1 when there is any; exits 0 when all match.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format="${CLANG_FORMAT:-clang-format}"
differ=()
while IFS= read -r -d '' file; do
    if ! "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1; then
        differ+=("$file")
    fi
done < <(git ls-files -z -- '*.cpp' '*.h')
if ((${#differ[@]} > 0)); then
    echo "Files that differ from .clang-format (clang-format -i FILE):"
    printf '  %s\n' "${differ[@]}"
    exit 1
fi
echo "All tracked .cpp/.h files match .clang-format."
