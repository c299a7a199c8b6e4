#!/usr/bin/env bash
# tests/host/mouse_x11_test.sh -- the mouse in real terminals under a virtual X
# server: xdotool clicks, drags and wheel turns on the desktop example, in
# xterm, rxvt-unicode, st, tmux inside xterm, a larger xterm that centres the
# page and a shorter one that shows a band of its rows, bring its windows up,
# scroll, drag and close them exactly as the same mouse input in a key script
# does (page records compared whole); the window then shows that page with
# the pointer's cell turned over where the mouse last moved.  And after every
# ending (q, Ctrl-C, SIGTERM, SIGSEGV), in xterm and in tmux inside xterm,
# and while it is suspended, mouse reporting is off: a click in the shell
# afterwards types nothing.
# Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: mouse_x11_test.sh BUILD-FOLDER}
desktop=$build/examples/example-desktop
shot_check=$build/tests/shot_check

for program in "$desktop" "$shot_check"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done
# What is looked at here is the terminal's, not the memory's: one run is enough.
if grep -q "^TESSELINE_SANITIZE:BOOL=ON" "$build/CMakeCache.txt" 2>/dev/null; then
    echo "skipped under the sanitizers"
    exit 0
fi
source "$(dirname "$0")/x11_support.sh"
tmux_socket=tesseline-mouse-x11-$$
trap 'tmux -L "$tmux_socket" kill-server 2>/dev/null; cleanup' EXIT

# ---- What the mouse does, and what it should come to --------------------------------
# The desktop's windows, bottom of the pile first: Notes (rows 2-12, columns
# 3-36), Colours (6-17, 28-62), Mouse (11-22, 10-44), Pile (14-23, 48-78).
# Each step is mouse input as the key script's escapes name it, and what the
# page must be once it has been taken is the last record of a headless run
# of the steps so far.
steps=(
    "click 3,5"                                  # Notes, at the bottom, comes up
    "wheel-down 3,5;wheel-down 3,5"              # and its text scrolls two lines
    "press 6,45;drag 4,50;release 4,50"          # Colours, by its top edge, up and right
    "click 14,75"                                # the mark on Pile's top edge closes it
)
script=
for ((step = 0; step < ${#steps[@]}; step++)); do
    IFS=';' read -r -a items <<<"${steps[$step]}"
    for item in "${items[@]}"; do script+="\\m{$item}"; done
    "$desktop" --keys "$script" --dump-pages "$work/headless" 2>/dev/null
    tail -c 4002 "$work/headless" >"$work/want-$step"
    [ "$(stat -c %s "$work/want-$step")" = 4002 ] || { echo "FAIL: the desktop did not run headless"; exit 1; }
done
cmp -s "$work/want-0" "$work/want-1" && { echo "FAIL: the steps' pages are not all different"; exit 1; }
"$desktop" --keys '' --dump-pages "$work/headless" 2>/dev/null
tail -c 4002 "$work/headless" >"$work/want-start"

# The window's geometry: the page's top left cell in the terminal's cells
# (the page stands centred), and the pixels of a cell.
cell_width=8 cell_height=16 page_row=0 page_col=0

# The pointer to the middle of page cell ROW,COL.
point_at() {
    local row=${1%,*} col=${1#*,}
    xdotool mousemove --window "$window" $((border + (page_col + col - 1) * cell_width + cell_width / 2)) \
        $((border + (page_row + row - 1) * cell_height + cell_height / 2))
}
# One mouse input as xdotool gives it: EVENT ROW,COL as in a key script.
mouse() {
    point_at "$2"
    case $1 in
    click) xdotool click 1 ;;
    press) xdotool mousedown 1 ;;
    release) xdotool mouseup 1 ;;
    drag) ;;
    wheel-up) xdotool click 4 ;;
    wheel-down) xdotool click 5 ;;
    esac
}

last_record_is() { tail -c 4002 "$work/pages" 2>/dev/null | cmp -s - "$1"; }

# The record RECORD with the pointer drawn at ROW,COL as the host draws it,
# its colours turned over, into OUT: what the window must show.
with_pointer() {
    local row=${2%,*} col=${2#*,} at attribute
    at=$((((row - 1) * 80 + col - 1) * 2 + 1))
    attribute=$(od -An -tu1 -j "$at" -N 1 "$1")
    cp "$1" "$3"
    printf "\\$(printf %03o $(((attribute & 0x77) ^ 0x77)))" | dd of="$3" bs=1 seek="$at" conv=notrunc status=none
}
shows() { shot "$work/shot.xwd" && "$shot_check" colours "$1" "$work/shot.xwd" "$2" "$3" "$border" >"$work/check" 2>&1; }

# The first click, at 3,5, brings up Notes: given again until it has (at
# most 10 s), since the terminal may see it before the request for reports
# that the program sent before its first wait.  Raising the top window
# changes nothing, so a click that came twice is no harm.
first_click() {
    local try
    for ((try = 0; try < 20; try++)); do
        mouse click 3,5
        wait_until 5 last_record_is "$work/want-0" && return 0
    done
    return 1
}

# Before any button: the pointer, moved with no button held, follows (the
# host asks for every move while it shows the pointer), to 20,60 or 20,61,
# moved between them until the window shows it there (at most 10 s: the
# terminal may take the first moves before the request for reports).
first_hover() {
    local try cell
    for ((try = 0; try < 20; try++)); do
        cell=20,$((60 + try % 2))
        point_at "$cell"
        with_pointer "$work/want-start" "$cell" "$work/picture"
        wait_until 5 shows "$work/picture" "$cols" "$rows" && return 0
    done
    return 1
}

# desk NAME COLUMNS ROWS: in the window just opened (the desktop waiting in
# it), the pointer follows a move; then the steps
# are taken, each waited for until the page is what it should be, and the
# pointer moved with no button held again: the window shows the last page
# with the pointer's cell turned over there.  q ends the desktop.
desk() {
    local name=$1 cols=$2 rows=$3 step item
    # The page stands centred; on 20 to 24 rows its top rows show (the
    # desktop keeps the cursor hidden, below the page).
    page_row=$((rows >= 25 ? (rows - 25) / 2 : 0)) page_col=$(((cols - 80) / 2))
    if ! first_hover; then
        fail "$name: the pointer does not follow a move before any button"
        head -3 "$work/check"
    fi
    first_click || { fail "$name: a click on Notes does not bring it up"; return 1; }
    for ((step = 1; step < ${#steps[@]}; step++)); do
        IFS=';' read -r -a items <<<"${steps[$step]}"
        for item in "${items[@]}"; do mouse ${item% *} "${item#* }"; done
        if ! wait_until 100 last_record_is "$work/want-$step"; then
            fail "$name: after ${steps[$step]} the page is not what the same input in a key script gives"
            return 1
        fi
    done
    point_at 20,60
    with_pointer "$work/want-$((${#steps[@]} - 1))" 20,60 "$work/picture"
    if ! wait_until 50 shows "$work/picture" "$cols" "$rows"; then
        fail "$name: the window does not show the last page with the pointer moved to 20,60"
        head -3 "$work/check"
    fi
    [ -n "${keep_work:-}" ] && shot "$work/$name.xwd"
    xdotool key q
    wait_until 50 file_has "$work/status" || fail "$name: q does not end the desktop"
}

# ---- The desktop in each terminal ----------------------------------------------------

open_window xterm 80 25 "$desktop" && desk xterm 80 25
close_window
# The page centred in a larger window, and as a band of its top rows in a
# shorter one: cells are the page's.
open_window xterm 90 27 "$desktop" && desk xterm-centred 90 27
close_window

# A release in the margin is dropped with the rest of what the mouse does
# there, so a drag taken out of the page never hears of its end: the next
# press must start afresh.  Colours is dragged by its top edge down and out
# below the page and let go there; a press and drag inside Notes then raises
# Notes and drags nothing, as when the release had come on the page.  (The
# wheel turned last tells when all before it has been taken.)
"$desktop" --keys '\m{click 3,5}\m{press 6,45}\m{drag 20,45}\m{release 20,45}\m{press 3,5}\m{drag 5,10}\m{release 5,10}\m{wheel-down 3,5}' \
    --dump-pages "$work/headless" 2>/dev/null
tail -c 4002 "$work/headless" >"$work/want-lost"
if open_window xterm 90 27 "$desktop"; then
    page_row=1 page_col=5
    if ! first_click; then
        fail "release in the margin: a click on Notes does not bring it up"
    else
        mouse press 6,45
        mouse drag 20,45
        point_at 26,45 # the margin's row below the page
        xdotool mouseup 1
        point_at 10,10
        mouse press 3,5
        mouse drag 5,10
        mouse release 5,10
        mouse wheel-down 3,5
        wait_until 100 last_record_is "$work/want-lost" ||
            fail "release in the margin: a press and drag inside Notes do more than raise it"
    fi
    xdotool key q
fi
close_window
open_window xterm 86 22 "$desktop" && desk xterm-band 86 22
close_window
if command -v st >/dev/null; then
    open_window st 80 25 "$desktop" && desk st 80 25
    close_window
else
    echo "not tried: st is not installed"
fi
# rxvt-unicode shows no direct colours: the 16 ANSI colours, given the
# adapter's palette, so that its picture can be held to the page's colours.
# Its move with no button before any button has been pressed is Cb 31, which
# the decoder takes as such (after one, its moves name the last button
# pressed, as if it were held).
if command -v urxvt >/dev/null; then
    palette=(000000 AA0000 00AA00 AA5500 0000AA AA00AA 00AAAA AAAAAA 555555 FF5555 55FF55 FFFF55 5555FF FF55FF 55FFFF FFFFFF)
    for ((i = 0; i < 16; i++)); do echo "URxvt.color$i: #${palette[$i]}"; done >"$work/urxvt.resources"
    export XENVIRONMENT=$work/urxvt.resources
    open_window urxvt 80 25 "$desktop" --colors 16 && desk urxvt 80 25
    close_window
    unset XENVIRONMENT
else
    echo "not tried: urxvt is not installed"
fi

# tmux inside xterm: tmux asks xterm for the reports the pane asks of it, and
# passes them on in the form the pane asked for.  It is told that xterm shows
# direct colours, so the picture comes through in the adapter's own.  Here
# tmux's own mouse is on, as many keep it (its bindings pass a report on to
# a pane that asks for the mouse); for the endings below it is off, as it
# starts, so that a click there is the shell's alone.
if command -v tmux >/dev/null; then
    printf 'set -g status off\nset -as terminal-features ",xterm*:RGB"\n' >"$work/tmux.conf"
    { cat "$work/tmux.conf"; echo 'set -g mouse on'; } >"$work/tmux-mouse.conf"
    printf 'exec tmux -L "%s" -f "%s" new-session "$@"\n' "$tmux_socket" "$work/tmux-mouse.conf" >"$work/in_tmux.sh"
    open_window xterm 80 25 bash "$work/in_tmux.sh" "$desktop" --colors truecolor && desk tmux-in-xterm 80 25
    close_window
    tmux -L "$tmux_socket" kill-server 2>/dev/null
else
    echo "not tried: tmux inside xterm"
fi

# ---- Every ending leaves the mouse alone --------------------------------------------
# One window whose shell runs the desktop once for each ending: after it the
# shell asks the terminal where its cursor is (the answer comes once the
# terminal has taken in all the program sent before it ended), notes the
# status, and reads a line.  The test clicks, turns the wheel, drags and
# moves the pointer there, then types "done": the line must be exactly that,
# with no report of the mouse in it.  Then the next ending, four in all.
cat >"$work/endings.sh" <<'EOF'
work=$1
shift
ulimit -c 0 # the SIGSEGV leaves no core in the folder the test runs in
for ending in 1 2 3 4; do
    bash -c 'echo $$ >"$0"; exec "$@"' "$work/pid" "$@" --dump-pages "$work/pages"
    status=$?
    saved=$(stty -g)
    stty -echo -icanon min 1
    printf '\033[6n'
    IFS= read -r -d R answer
    stty "$saved"
    echo "$status" >"$work/status"
    IFS= read -r line
    printf '%s\n' "$line" | od -An -c >"$work/line"
    [ "$ending" = 4 ] && break
    while [ ! -e "$work/next" ]; do sleep 0.05; done
    rm -f "$work/next"
done
EOF

# end HOW: the desktop in the window ended by q, Ctrl-C, SIGTERM or SIGSEGV.
end() {
    case $1 in
    q) xdotool key q ;;
    ctrl-c) xdotool key ctrl+c ;;
    SIGTERM | SIGSEGV) kill "-${1#SIG}" "$(cat "$work/pid")" ;;
    esac
}

# endings WHERE: each ending in turn, in the window just opened.
declare -A statuses=([q]=0 [ctrl-c]=130 [SIGTERM]=143 [SIGSEGV]=139)
endings() {
    local where=$1 how status
    page_row=0 page_col=0
    for how in q ctrl-c SIGTERM SIGSEGV; do
        if ! wait_until 100 has_records 1 || ! wait_until 50 file_has "$work/pid"; then
            fail "$where, $how: the desktop did not start"
            return 1
        fi
        # Reporting is on: a click comes through.
        first_click || { fail "$where, $how: a click on Notes does not bring it up"; return 1; }
        end "$how"
        if ! wait_until 100 file_has "$work/status"; then
            fail "$where, $how: the desktop did not end"
            return 1
        fi
        status=$(cat "$work/status")
        [ "$status" = "${statuses[$how]}" ] || fail "$where, $how: exit status $status, not ${statuses[$how]}"
        mouse click 3,5
        mouse wheel-down 8,20
        mouse press 12,30
        mouse drag 14,40
        mouse release 14,40
        point_at 20,60
        xdotool type done
        xdotool key Return
        if ! wait_until 100 file_has "$work/line"; then
            fail "$where, $how: the shell read no line"
            return 1
        fi
        if [ "$(cat "$work/line")" != "$(printf 'done\n' | od -An -c)" ]; then
            fail "$where, $how: the mouse still reports to the shell, which read:"
            cat "$work/line"
        fi
        [ "$how" = SIGSEGV ] && break
        rm -f "$work/pages" "$work/status" "$work/pid" "$work/line"
        touch "$work/next"
    done
}

cp "$work/endings.sh" "$work/run.sh"
open_window xterm 80 25 "$desktop" && endings xterm
close_window
if command -v tmux >/dev/null; then
    printf 'exec tmux -L "%s" -f "%s" new-session bash "%s" "$@"\n' "$tmux_socket" "$work/tmux.conf" \
        "$work/endings.sh" >"$work/run.sh"
    open_window xterm 80 25 "$desktop" && endings tmux-in-xterm
    close_window
fi

# A suspend gives the terminal back too: Ctrl-Z in an interactive shell
# stops the desktop, and a click at the shell's prompt types nothing; fg
# brings it back with reporting on again (a click comes through), and q ends.
stopped() { grep -q '^State:[[:space:]]*T' "/proc/$(cat "$work/pid")/status" 2>/dev/null; }
records_past() { [ "$(records)" -gt "$1" ]; }
# A click on Notes (raising it again changes nothing), given again until
# the program has taken one: its records grow.
taken_click() {
    local before try
    before=$(records)
    for ((try = 0; try < 20; try++)); do
        mouse click 3,5
        wait_until 5 records_past "$before" && return 0
    done
    return 1
}
suspend_and_resume() {
    rm -f "$work/pages" "$work/pid" "$work/line"
    printf "PS1='$ '\n" >"$work/bashrc"
    xterm -geometry 80x25+0+0 -b 0 -bw 0 -fa "$font" -e bash --rcfile "$work/bashrc" -i 2>/dev/null &
    terminal_pid=$!
    wait_until 50 find_window || { fail "suspend: no window"; return 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool type "bash -c 'echo \$\$ >$work/pid; exec $desktop --dump-pages $work/pages'"
    xdotool key Return
    wait_until 100 has_records 1 || { fail "suspend: the desktop did not start"; return 1; }
    taken_click || { fail "suspend: a click does not come through"; return 1; }
    xdotool key ctrl+z
    wait_until 100 stopped || { fail "suspend: Ctrl-Z does not stop the desktop"; return 1; }
    xdotool type "IFS= read -r line; printf '%s\\n' \"\$line\" | od -An -c >$work/line"
    xdotool key Return
    mouse click 3,5
    mouse wheel-down 8,20
    point_at 20,60
    xdotool type done
    xdotool key Return
    wait_until 100 file_has "$work/line" || { fail "suspend: the shell read no line"; return 1; }
    if [ "$(cat "$work/line")" != "$(printf 'done\n' | od -An -c)" ]; then
        fail "suspend: the mouse still reports to the shell, which read:"
        cat "$work/line"
    fi
    xdotool type fg
    xdotool key Return
    wait_until 100 eval '! stopped' || { fail "suspend: fg does not bring the desktop back"; return 1; }
    taken_click || fail "suspend: after fg a click does not come through"
    xdotool key q
}
suspend_and_resume
close_window

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all passed"
