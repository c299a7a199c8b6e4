#!/usr/bin/env bash
# tests/docs/spdx_test.sh -- every source file of the tree names its licence
# in its header comment (the comment lines it starts with): an SPDX line.
# SPDX-License-Identifier: MIT
set -euo pipefail
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "skipped: not a git work tree"
    exit 0
fi
missing=0
while IFS= read -r file; do
    case "$file" in
    *.cpp|*.h|*.js|*.mjs|*.css|*.sh|*.cmake|*.in|*CMakeLists.txt|Makefile|.ci/run) ;;
    *) continue ;;
    esac
    [ -f "$file" ] || continue
    if ! awk '
        NR == 1 && /^#!/ { next }
        /^<!doctype/ { next }
        open { if (/SPDX-License-Identifier: MIT/) found = 1; if (/\*\/|-->/) open = 0; next }
        /^\/\*|^<!--/ { if (/SPDX-License-Identifier: MIT/) found = 1; if (!/\*\/|-->/) open = 1; next }
        /^(\/\/|#|\.\\")/ { if (/SPDX-License-Identifier: MIT/) found = 1; next }
        { exit }
        END { exit !found }' "$file"; then
        echo "no SPDX line in the header comment: $file"
        missing=1
    fi
done < <(git ls-files)
exit $missing
