# tests/host/x11_support.sh -- what the tests in real X terminals share: a
# virtual X server of their own, polling with a time limit, a program run in a
# new terminal window (its page records and exit status kept), and shots of
# the window.  Sourced with $build set; exits 0 with "skipped" when the tools
# or the PC font are not there.  Defines $work, failures and fail.
# SPDX-License-Identifier: MIT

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

work=$(mktemp -d)
terminal_pid=
cleanup() {
    [ -n "$terminal_pid" ] && kill "$terminal_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "${keep_work:-}" ] && echo "kept: $work" || rm -rf "$work"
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

# -noreset: a server that resets whenever its last client leaves drops a
# client that connects meanwhile (a terminal starting while a search of the
# windows has just ended), and the terminal finds no display.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! wait_until 50 file_has "$work/display"; then
    echo "skipped: Xvfb does not start: $(tail -2 "$work/xvfb.log")"
    exit 0
fi
export DISPLAY=:$(cat "$work/display")
export LANG=C.UTF-8
unset COLORTERM TMUX TESSELINE_COLORS TESSELINE_CHARSET TESSELINE_BLINK TESSELINE_SYNC TESSELINE_TOP_LEFT NO_COLOR

# What each window runs: the program with a page dump, then its status kept.
cat >"$work/run.sh" <<'EOF'
work=$1
shift
"$@" --dump-pages "$work/pages"
echo $? >"$work/status"
EOF

font='Px IBM VGA8:pixelsize=16:antialias=false'
border=0  # pixels a terminal keeps around its cells that cannot be switched off
# xterm's TERM, and more options of its own, for the next window.
xterm_term=xterm
xterm_options=()

# open_window TERMINAL COLUMNS ROWS PROGRAM ARGS...: the program in a new
# window of that terminal, which then has the keyboard; its id in $window.
open_window() {
    local terminal=$1 cols=$2 rows=$3
    shift 3
    rm -f "$work/pages" "$work/status"
    case $terminal in
    xterm) xterm -tn "$xterm_term" "${xterm_options[@]}" -geometry "${cols}x${rows}+0+0" -b 0 -bw 0 -fa "$font" \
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
