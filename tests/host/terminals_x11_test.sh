#!/usr/bin/env bash
# tests/host/terminals_x11_test.sh -- real terminals in windows of a virtual X
# server, looked at pixel by pixel: the tour in an 80 x 24 xterm with its
# stock TERM=xterm and no COLORTERM, answered by keys typed into the window,
# shows at each of its first key waits the page's band of rows in the
# adapter's own colours (the host asked xterm whether it shows direct
# colours); the title page in st in the exact colours (its name gives it
# 24-bit colour); and the keys example's blinking cells blink in xterm, st and
# rxvt-unicode (there by the host's hand, and so in tmux inside rxvt-unicode):
# two shots a part of a blink apart differ in exactly the blinking cells.
# Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: terminals_x11_test.sh BUILD-FOLDER}
demo=$build/tesseline-demo
keys=$build/examples/example-keys
shot_check=$build/tests/shot_check

for program in "$demo" "$keys" "$shot_check"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done
source "$(dirname "$0")/x11_support.sh"

colours_right() {
    shot "$work/shot.xwd" && "$shot_check" colours "$work/pages" "$work/shot.xwd" "$@" "$border" >"$work/check" 2>&1
}

# ---- The tour in an 80 x 24 xterm -------------------------------------------------------
if open_window xterm 80 24 "$demo" --speed instant; then
    for ((wait = 1; wait <= 4; wait++)); do
        if ! wait_until 50 has_records "$wait"; then
            fail "xterm 80 x 24: no key wait $wait"
            break
        fi
        if ! wait_until 30 colours_right 80 24; then
            fail "xterm 80 x 24, key wait $wait: the window does not show the page in the adapter's colours"
            head -5 "$work/check"
        fi
        # The monitor question first (yes, a colour monitor), then any key.
        if [ "$wait" = 1 ]; then xdotool key y; else xdotool key space; fi
    done
    close_window
fi

# ---- The tour in st, with its own TERM ------------------------------------------------------
# st answers no question of colours: its name gives it 24-bit colour, so the
# adapter's exact colours (#AA5500, not the 256-colour cube's #AF5F00).
if command -v st >/dev/null; then
    if open_window st 80 25 "$demo" --speed instant; then
        # The monitor question (a colour monitor), then the title page.
        wait_until 50 has_records 1 && xdotool key y
        if ! wait_until 50 has_records 2; then
            fail "st: no key wait 2"
        elif ! wait_until 30 colours_right 80 25; then
            fail "st: the window does not show the page in the adapter's exact colours"
            head -5 "$work/check"
        fi
        close_window
    fi
else
    echo "not tried: st is not installed"
fi

# ---- Blinking ---------------------------------------------------------------------------
# Shots 90 ms apart for up to four seconds, each compared with the one before
# it where they differ: they must come to differ in exactly the blinking
# cells.  A shot taken while the window was still being drawn differs from
# the next elsewhere too: that next one is compared on.
blinks() {
    local terminal=$1 i differed=0
    shift
    [ $# -gt 0 ] || set -- "$keys"
    open_window "$terminal" 80 25 "$@" || return
    shot "$work/first.xwd"
    for ((i = 0; i < 44; i++)); do
        sleep 0.09
        shot "$work/next.xwd"
        cmp -s "$work/first.xwd" "$work/next.xwd" && continue
        differed=1
        if "$shot_check" blink "$work/pages" "$work/first.xwd" "$work/next.xwd" 80 25 "$border" >"$work/check" 2>&1; then
            close_window
            return
        fi
        mv "$work/next.xwd" "$work/first.xwd"
    done
    if [ "$differed" = 0 ]; then
        fail "$terminal${inside:-}: nothing blinks"
    else
        fail "$terminal${inside:-}: the shots differ elsewhere than in the blinking cells"
        head -5 "$work/check"
    fi
    close_window
}
blinks xterm
for terminal in urxvt st; do
    if command -v "$terminal" >/dev/null; then
        blinks "$terminal"
    else
        echo "not tried: $terminal is not installed"
    fi
done

# Inside tmux in rxvt-unicode: tmux passes the blinking cells on to rxvt,
# which shows them steady, so the host asks tmux which terminal it runs in
# and blinks them itself.
if command -v urxvt >/dev/null && command -v tmux >/dev/null; then
    printf 'set -g status off\n' >"$work/tmux.conf"
    printf 'exec tmux -L "%s" -f "%s" new-session "$@"\n' "tesseline-x11-$$" "$work/tmux.conf" >"$work/in_tmux.sh"
    inside=" (tmux inside)"
    blinks urxvt bash "$work/in_tmux.sh" "$keys"
    inside=
    tmux -L "tesseline-x11-$$" kill-server 2>/dev/null
else
    echo "not tried: tmux inside rxvt-unicode"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all passed"
