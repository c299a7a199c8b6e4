#!/usr/bin/env bash
# tests/host/xterm_vt100_x11_test.sh -- xterm as a VT100 with its stock
# TERM=xterm (it answers the device attributes 1;2, no rectangle copies):
# every picture of the tour played into it, shot at every key wait and in the
# middle of what moves, is pixel for pixel what a VT420 xterm (which copies
# rectangles) shows, and it is sent no insert or delete of characters, which
# it showed before the glyphs written after them.  Opt-in, being slow: it
# runs only with TESSELINE_SCREENSHOT_RUNS=1 (else it says skipped).
# Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

if [ "${TESSELINE_SCREENSHOT_RUNS:-}" != 1 ]; then
    echo "skipped: a screenshot run, only with TESSELINE_SCREENSHOT_RUNS=1"
    exit 0
fi
build=${1:?usage: xterm_vt100_x11_test.sh BUILD-FOLDER}
demo=$build/tesseline-demo
player=$build/tests/frame_player
shot_check=$build/tests/shot_check

for program in "$demo" "$player" "$shot_check"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done
source "$(dirname "$0")/x11_support.sh"

"$demo" --speed pc --key-delay 0 --keys "Y$(printf '%38s' '' | tr ' ' x)" \
    --dump-frames "$work/frames" --dump-pages "$work/tour-pages" >/dev/null 2>&1 ||
    { echo "FAIL: the tour did not run headless"; exit 1; }

settled_shot() {
    shot "$work/a.xwd" && sleep 0.1 && shot "$work/b.xwd" && cmp -s "$work/a.xwd" "$work/b.xwd" && mv "$work/b.xwd" "$1"
}
stop_or_end() { has_records "$1" || file_has "$work/status"; }

# play NAME: the pictures played in a new xterm window, a shot at each stop.
declare -A stops_of
play() {
    local name=$1 stop=0
    open_window xterm 80 25 "$player" "$work/frames" "$work/tour-pages" --speed instant --colors truecolor \
        --record "$work/$name.cast" || return
    while wait_until 50 stop_or_end $((stop + 1)) && has_records $((stop + 1)) && ! file_has "$work/status"; do
        wait_until 30 settled_shot "$work/shot.xwd" || fail "$name, stop $((stop + 1)): the window does not settle"
        file_has "$work/status" && break
        stop=$((stop + 1))
        mv "$work/shot.xwd" "$work/$name-$stop.xwd"
        xdotool key space
    done
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "$name: the player ended with status $(cat "$work/status" 2>/dev/null)"
    stops_of[$name]=$stop
    close_window
}

# Both with TERM=xterm, so that only the answers tell them apart.  The PC's
# cursor that both are given is kept from blinking, so that a shot does not
# depend on when it is taken.
xterm_term=xterm
xterm_options=(-hold -ti vt420 -xrm '*showBlinkAsBold: true' -xrm '*cursorBlink: never')
play copy
xterm_options=(-hold -ti vt100 -xrm '*showBlinkAsBold: true' -xrm '*cursorBlink: never')
play vt100

grep -Eq '\\u001b\[[0-9]*[P@]' "$work/vt100.cast" 2>/dev/null && fail "xterm as a VT100 got inserts or deletes"
grep -q '\$v' "$work/copy.cast" 2>/dev/null || fail "the VT420 xterm got no rectangle copy"
copy_stops=${stops_of[copy]:-0}
vt100_stops=${stops_of[vt100]:-0}
[ "$copy_stops" -ge 40 ] || fail "only $copy_stops stops with the copy"
[ "$copy_stops" = "$vt100_stops" ] || fail "$copy_stops stops with the copy, $vt100_stops as a VT100"
for ((stop = 1; stop <= copy_stops && stop <= vt100_stops; stop++)); do
    if ! "$shot_check" same "$work/copy-$stop.xwd" "$work/vt100-$stop.xwd" >"$work/check" 2>&1; then
        fail "stop $stop: the windows differ"
        head -3 "$work/check"
    fi
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all passed: $copy_stops stops alike"
