#!/usr/bin/env bash
# tests/host/present_x11_test.sh -- the rectangle copy in a real xterm: every
# picture of the tour (recorded headless in pc pacing) played into an xterm
# that lists rectangular editing (a VT420: the presenter copies the slid parts
# there), and into one that does not (a VT100, TERM=vt100: no copy, no
# inserts or deletes).  The two windows are pixel for pixel the same at every
# key wait of the tour and at moments in the middle of what moves.  With
# TESSELINE_SCREENSHOT_RUNS=1 a third, slower run plays xterm as a VT100 under
# its stock TERM=xterm, where only its answers (1;2, no rectangle copies) tell
# it apart: it too is sent no insert or delete and shows the same.
# Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: present_x11_test.sh BUILD-FOLDER}
demo=$build/tesseline-demo
player=$build/tests/frame_player
shot_check=$build/tests/shot_check

for program in "$demo" "$player" "$shot_check"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done
# What is looked at here is the terminal's, not the memory's: one run is enough.
if grep -q "^TESSELINE_SANITIZE:BOOL=ON" "$build/CMakeCache.txt" 2>/dev/null; then
    echo "skipped under the sanitizers"
    exit 0
fi
source "$(dirname "$0")/x11_support.sh"

"$demo" --speed pc --key-delay 0 --keys "Y$(printf '%38s' '' | tr ' ' x)" \
    --dump-frames "$work/frames" --dump-pages "$work/tour-pages" >/dev/null 2>&1 ||
    { echo "FAIL: the tour did not run headless"; exit 1; }

# A shot once the window has settled: two shots a tenth of a second apart
# that are the same.
settled_shot() {
    shot "$work/a.xwd" && sleep 0.1 && shot "$work/b.xwd" && cmp -s "$work/a.xwd" "$work/b.xwd" && mv "$work/b.xwd" "$1"
}

stop_or_end() { has_records "$1" || file_has "$work/status"; }

# play NAME: the pictures played in a new xterm window, a shot at each stop.
play() {
    local name=$1 stop=0
    open_window xterm 80 25 "$player" "$work/frames" "$work/tour-pages" --speed instant --colors truecolor \
        --record "$work/$name.cast" || return
    # The player's last record comes as it ends, when the terminal is given
    # back: no stop (the window stays, -hold, so nothing is shot in vain).
    while wait_until 50 stop_or_end $((stop + 1)) && has_records $((stop + 1)) && ! file_has "$work/status"; do
        wait_until 30 settled_shot "$work/shot.xwd" || fail "$name, stop $((stop + 1)): the window does not settle"
        file_has "$work/status" && break
        stop=$((stop + 1))
        mv "$work/shot.xwd" "$work/$name-$stop.xwd"
        xdotool key space
    done
    [ -s "$work/status" ] || fail "$name: stuck after stop $stop"
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "$name: the player ended with status $(cat "$work/status" 2>/dev/null)"
    stops_of[$name]=$stop
    close_window
}

# Blinking text shown as bold, and the cursor kept from blinking, so a shot
# does not depend on when it is taken.  The xterm named xterm is given the
# PC's underline cursor (DECSCUSR); the one named vt100 is given nothing, so it
# starts with an underline of its own (-uc) to look the same.
declare -A stops_of
xterm_options=(-hold -ti vt420 -xrm '*showBlinkAsBold: true' -xrm '*cursorBlink: never')
xterm_term=xterm
play copy
xterm_options=(-hold -ti vt100 -xrm '*showBlinkAsBold: true' -xrm '*cursorBlink: never' -uc)
xterm_term=vt100
play plain
kinds=(plain)
if [ "${TESSELINE_SCREENSHOT_RUNS:-}" = 1 ]; then
    xterm_options=(-hold -ti vt100 -xrm '*showBlinkAsBold: true' -xrm '*cursorBlink: never')
    xterm_term=xterm
    play vt100
    kinds+=(vt100)
fi

grep -q '\$v' "$work/copy.cast" 2>/dev/null || fail "the VT420 xterm got no rectangle copy"
copy_stops=${stops_of[copy]:-0}
[ "$copy_stops" -ge 40 ] || fail "only $copy_stops stops with the copy"
for kind in "${kinds[@]}"; do
    grep -q '\$v' "$work/$kind.cast" 2>/dev/null && fail "the $kind VT100 xterm got a rectangle copy"
    grep -Eq '\\u001b\[[0-9]*[P@]' "$work/$kind.cast" 2>/dev/null && fail "the $kind VT100 xterm got inserts or deletes"
    kind_stops=${stops_of[$kind]:-0}
    [ "$copy_stops" = "$kind_stops" ] || fail "$copy_stops stops with the copy, $kind_stops in the $kind VT100"
    for ((stop = 1; stop <= copy_stops && stop <= kind_stops; stop++)); do
        if ! "$shot_check" same "$work/copy-$stop.xwd" "$work/$kind-$stop.xwd" >"$work/check" 2>&1; then
            fail "$kind, stop $stop: the windows differ"
            head -3 "$work/check"
        fi
    done
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all passed: $copy_stops stops alike"
