#!/usr/bin/env bash
# tests/win32/tour_pages_test.sh -- the tour built for Windows, run headless under
# Wine, writes byte for byte the page and frame records the Linux build writes:
# the whole tour answered y and n, one run ended by a Ctrl-C in the script, and
# a run from a start page; a key script run out is told in the same words, and a
# run with neither a console nor a key script is refused.
# Argument: the Windows build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: tour_pages_test.sh WINDOWS-BUILD-FOLDER}
source "$(dirname "$0")/wine_support.sh"
need "$build/tesseline-demo.exe" "$linux/tesseline-demo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# compare NAME EXPECTED-STATUS OPTIONS...: both builds run with the options and
# --dump-pages (and --dump-frames), end with the same status, and write the
# same records.
compare() {
    local name=$1 status=$2 got
    shift 2
    "$linux/tesseline-demo" "$@" --dump-pages "$work/$name.linux.pages" --dump-frames "$work/$name.linux.frames" \
        2>/dev/null
    got=$?
    [ "$got" = "$status" ] || fail "$name: the Linux build ended with $got, not $status"
    "$wine" "$build/tesseline-demo.exe" "$@" --dump-pages "$work/$name.windows.pages" \
        --dump-frames "$work/$name.windows.frames" 2>/dev/null </dev/null
    got=$?
    [ "$got" = "$status" ] || fail "$name: the Windows build ended with $got, not $status"
    local kind
    for kind in pages frames; do
        [ -s "$work/$name.linux.$kind" ] || fail "$name: the Linux build wrote no $kind"
        cmp -s "$work/$name.linux.$kind" "$work/$name.windows.$kind" ||
            fail "$name: the $kind differ ($(stat -c %s "$work/$name.linux.$kind") bytes on Linux," \
                "$(stat -c %s "$work/$name.windows.$kind" 2>/dev/null || echo no) on Windows)"
    done
}

spaces=$(printf '%60s' '')
compare yes 0 --keys "y$spaces"
compare no 0 --keys "n$spaces"
# 40 records: one at each of the 39 key reads, and the final one.
[ "$(stat -c %s "$work/yes.windows.pages")" = $((40 * 4002)) ] ||
    fail "the whole tour under Wine wrote $(stat -c %s "$work/yes.windows.pages") bytes of pages, not 40 records"
# Ctrl-C in a key script ends the tour (130), its records kept.
compare interrupted 130 --keys 'y   \x03'
# A key script run out: the same message, the program named as on Linux
# (not Z:\...\tesseline-demo.exe); the console's line ends are its own.
"$linux/tesseline-demo" --keys y 2>"$work/linux.err"
"$wine" "$build/tesseline-demo.exe" --keys y 2>&1 >/dev/null </dev/null | tr -d '\r' >"$work/windows.err"
cmp -s "$work/linux.err" "$work/windows.err" ||
    fail "the message differs: '$(cat "$work/windows.err")', not '$(cat "$work/linux.err")'"
# No console and no key script: refused with 2, as with no terminal on Linux.
setsid "$wine" "$build/tesseline-demo.exe" </dev/null >"$work/none.out" 2>&1
got=$?
[ "$got" = 2 ] || fail "with no console the tour ended with $got, not 2"
grep -q 'no console' "$work/none.out" || fail "with no console the tour said: $(cat "$work/none.out")"
# A start page whose bytes hold line feeds and carriage returns, and a key
# file of them: nothing is turned into another line ending on the way.
head -c 4002 /dev/urandom | tr '\000-\377' '\n\r\n\r\032ab' >"$work/start"
printf 'y\r\n\032   ' >"$work/keys"
compare start_page 2 --initial-page "$work/start" --keys-file "$work/keys"

report
