# tests/win32/wine_support.sh -- what the Wine tests share: Wine found (Debian keeps
# wine64 out of PATH), its prefix (WINEPREFIX, else the build folder's own, made
# by the first run), its messages silenced, and the Linux build to compare with.
# Sourced with $build set to the Windows build folder; a test is skipped where
# Wine is not installed, and fails at once where what it runs is not built.
# SPDX-License-Identifier: MIT

wine=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null)
if [ -z "$wine" ]; then
    echo "skipped: Wine is not installed (Debian: wine64)"
    exit 0
fi
export WINEPREFIX=${WINEPREFIX:-$(cd "$build" && pwd)/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# The Linux build beside this one (make test-windows builds it first).
linux=${TESSELINE_LINUX_BUILD:-build}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() {
    local program
    for program in "$@"; do
        [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
    done
}
report() {
    [ "$failures" = 0 ] && { echo "ok"; exit 0; }
    echo "$failures failed"
    exit 1
}
