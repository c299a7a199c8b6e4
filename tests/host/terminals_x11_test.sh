#!/usr/bin/env bash
# tests/host/terminals_x11_test.sh -- real terminals in windows of a virtual X
# server, looked at pixel by pixel: the tour in an 80 x 24 xterm with its
# stock TERM=xterm and no COLORTERM, answered by keys typed into the window,
# shows at each of its first key waits the page's band of rows in the
# adapter's own colours (the host asked xterm whether it shows direct
# colours); and the keys example's blinking cells blink in xterm, st and
# rxvt-unicode (there by the host's hand): two shots a part of a blink apart
# differ in exactly the blinking cells.  Argument: the build folder.
set -u

build=${1:?usage: terminals_x11_test.sh BUILD-FOLDER}
demo=$build/tesseline-demo
keys=$build/examples/example-keys
shot_check=$build/tests/shot_check

for tool in Xvfb xterm xdotool xwd; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 0
    fi
done
if ! fc-list 2>/dev/null | grep -q "Px IBM VGA8"; then
    echo "skipped: no PC font (Debian: fonts-pc)"
    exit 0
fi
for program in "$demo" "$keys" "$shot_check"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done

work=$(mktemp -d)
terminal_pid=
cleanup() {
    [ -n "$terminal_pid" ] && kill "$terminal_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# wait_until TENTHS COMMAND...: run COMMAND until it succeeds, at most TENTHS
# tenths of a second.
wait_until() {
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths * 2; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    "$@"
}
file_has() { [ -s "$1" ]; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! wait_until 50 file_has "$work/display"; then
    echo "skipped: Xvfb does not start: $(tail -2 "$work/xvfb.log")"
    exit 0
fi
export DISPLAY=:$(cat "$work/display")
export LANG=C.UTF-8
unset COLORTERM TMUX TESSELINE_COLORS TESSELINE_CHARSET TESSELINE_BLINK TESSELINE_SYNC TESSELINE_TOP_LEFT

# What each window runs: the program with a page dump, then its status kept.
cat >"$work/run.sh" <<'EOF'
work=$1
shift
"$@" --dump-pages "$work/pages"
echo $? >"$work/status"
EOF

font='Px IBM VGA8:pixelsize=16:antialias=false'
border=0  # pixels a terminal keeps around its cells that cannot be switched off

# open_window TERMINAL COLUMNS ROWS PROGRAM ARGS...: the program in a new
# window of that terminal, which then has the keyboard; its id in $window.
open_window() {
    local terminal=$1 cols=$2 rows=$3
    shift 3
    rm -f "$work/pages" "$work/status"
    case $terminal in
    xterm) xterm -tn xterm -geometry "${cols}x${rows}+0+0" -b 0 -bw 0 -fa "$font" \
               -e bash "$work/run.sh" "$work" "$@" 2>/dev/null & border=0 ;;
    urxvt) urxvt -geometry "${cols}x${rows}+0+0" -b 0 -bw 0 +sb -fn "xft:$font" \
               -e bash "$work/run.sh" "$work" "$@" 2>/dev/null & border=0 ;;
    st) st -g "${cols}x${rows}+0+0" -f "$font" -e bash "$work/run.sh" "$work" "$@" 2>/dev/null & border=2 ;;
    esac
    terminal_pid=$!
    window=
    wait_until 50 find_window || { fail "$terminal: no window"; return 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null
    wait_until 50 file_has "$work/pages" || { fail "$terminal: the program did not start"; return 1; }
}
find_window() {
    window=$(xdotool search --onlyvisible --pid "$terminal_pid" 2>/dev/null | head -1)
    [ -n "$window" ] || window=$(xdotool search --onlyvisible --name . 2>/dev/null | tail -1)
    [ -n "$window" ]
}
close_window() {
    kill "$terminal_pid" 2>/dev/null
    wait "$terminal_pid" 2>/dev/null
    terminal_pid=
}

shot() { xwd -id "$window" -silent >"$1"; }
records() { echo $(($(stat -c %s "$work/pages" 2>/dev/null || echo 0) / 4002)); }
has_records() { [ "$(records)" -ge "$1" ]; }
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

# ---- Blinking ---------------------------------------------------------------------------
# Shots 90 ms apart for up to two seconds, until one differs from the first:
# the cells where they differ must be the blinking ones.
blinks() {
    local terminal=$1 i
    open_window "$terminal" 80 25 "$keys" || return
    sleep 0.3  # the page drawn
    shot "$work/first.xwd"
    for ((i = 0; i < 22; i++)); do
        sleep 0.09
        shot "$work/next.xwd"
        cmp -s "$work/first.xwd" "$work/next.xwd" || break
    done
    if cmp -s "$work/first.xwd" "$work/next.xwd"; then
        fail "$terminal: nothing blinks"
    elif ! "$shot_check" blink "$work/pages" "$work/first.xwd" "$work/next.xwd" 80 25 "$border" >"$work/check" 2>&1; then
        fail "$terminal: the shots differ elsewhere than in the blinking cells"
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

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all passed"
