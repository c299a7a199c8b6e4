#!/usr/bin/env bash
# tests/win32/tour_tmux_test.sh -- the Windows build in a real terminal: Wine's console
# in an 80 x 25 tmux pane beside the Linux build in another.  The tour, answered y and
# then spaces, shows at each of its key waits the same cells and cursor in both panes;
# keys typed into the pane reach the keys example as the DOS codes; a Ctrl-C ends
# either with 130; what a program prints meanwhile comes after its end; after every
# ending the pane's shell answers and shows nothing of the picture.  Argument: the Windows build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: tour_tmux_test.sh WINDOWS-BUILD-FOLDER}
source "$(dirname "$0")/wine_support.sh"
if ! command -v tmux >/dev/null; then
    echo "skipped: tmux is not installed"
    exit 0
fi
need "$build/tesseline-demo.exe" "$build/examples/example-keys.exe" "$build/tests/kept_output.exe" "$linux/tesseline-demo" \
    "$linux/examples/example-keys"
build=$(cd "$build" && pwd)
linux=$(cd "$linux" && pwd)

work=$(mktemp -d)
socket=tesseline-wine-$$
unset TMUX
export LANG=C.UTF-8
tm() { tmux -u -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT

# wait_until TENTHS COMMAND...: COMMAND until it succeeds, at most TENTHS tenths of a second.
wait_until() {
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths * 2; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    "$@"
}

# A pane of its own for each run: a plain shell, 80 x 25.
pane_text() { tm capture-pane -p -t "$1"; }
pane_has() { pane_text "$1" | grep -q -- "$2"; }
open_pane() {
    tm new-session -d -s "$1" -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i"
    wait_until 50 pane_has "$1" '^\$'
}
# run PANE COMMAND...: the command run from the pane's shell, its status in $work/PANE.status.
run() {
    local pane=$1
    shift
    rm -f "$work/$pane.status" "$work/$pane.pages"
    tm send-keys -t "$pane" "clear; $*; echo \$? >$work/$pane.status" Enter
}
ended() { [ -s "$work/$1.status" ]; }
status() { cat "$work/$1.status" 2>/dev/null; }
# ended_with PANE STATUS WHAT: the run ended with STATUS; else a failure,
# with what the pane shows (the program's message or Wine's).
ended_with() {
    [ "$(status "$1")" = "$2" ] && return 0
    fail "$3 ended with $(status "$1"), not $2; the pane shows:"
    pane_text "$1" | sed '/^ *$/d; s/^/    /'
}
records() { echo $(($(stat -c %s "$work/$1.pages" 2>/dev/null || echo 0) / 4002)); }
at_least() { [ "$(records "$1")" -ge "$2" ]; }
# What the pane shows, and where its cursor is: the cells compared.
view() { pane_text "$1"; tm display -p -t "$1" 'cursor #{cursor_x},#{cursor_y}'; }
same_view() { [ "$(view w)" = "$(view l)" ]; }

# shell_fine PANE WHAT: after an ending, the shell answers and nothing of the
# picture is left in the pane (no frame, no glyph of the page's own).
shell_fine() {
    tm send-keys -t "$1" "echo shell-\$((6 * 7))" Enter
    wait_until 50 pane_has "$1" '^shell-42' || fail "$2: the shell did not answer after it ended"
    if pane_text "$1" | grep -q '[═║╔╗╚╝─│┌┐└┘░▒▓█]\|TESSELINE\|Press any key'; then
        fail "$2: the picture is still in the pane after it ended:"
        pane_text "$1" | sed 's/^/    /'
    fi
}

wine_run() { echo "$wine $build/$1.exe"; }

# ---- The tour, side by side -------------------------------------------------------------
open_pane w
open_pane l
run w "$(wine_run tesseline-demo) --speed instant --dump-pages $work/w.pages"
run l "$linux/tesseline-demo --speed instant --dump-pages $work/l.pages"
for ((k = 1; k <= 39; k++)); do
    # Wine's first start may take seconds, so the first wait is long.
    wait_until 300 at_least w $k || { fail "the tour under Wine did not come to key wait $k"; break; }
    wait_until 50 at_least l $k || { fail "the Linux tour did not come to key wait $k"; break; }
    if ! wait_until 50 same_view; then
        fail "key wait $k: the Wine pane (<) and the Linux pane (>) differ:"
        diff <(view w) <(view l) | head -20 | sed 's/^/    /'
    fi
    key=Space
    [ $k = 1 ] && key=y
    tm send-keys -t w "$key"
    tm send-keys -t l "$key"
done
wait_until 100 ended w || fail "the tour under Wine did not end"
wait_until 50 ended l || fail "the Linux tour did not end"
ended_with w 0 "the tour under Wine"
[ "$(records w)" = 40 ] || fail "the tour under Wine wrote $(records w) records, not 40"
cmp -s "$work/w.pages" "$work/l.pages" || fail "the records of the two tours differ"
shell_fine w "the tour under Wine"

# ---- Ctrl-C at a key wait ------------------------------------------------------------
run w "$(wine_run tesseline-demo) --speed instant --dump-pages $work/w.pages"
wait_until 300 at_least w 1 && tm send-keys -t w y && wait_until 100 at_least w 2 ||
    fail "the tour under Wine did not come to its second key wait"
tm send-keys -t w C-c
wait_until 100 ended w || fail "Ctrl-C did not end the tour under Wine"
ended_with w 130 "the tour under Wine, given Ctrl-C,"
shell_fine w "the tour ended by Ctrl-C"

# ---- Keys typed into the pane ----------------------------------------------------------
# Up, F1, F11, Alt-X, Tab, Shift-Tab, Ctrl-Left, Shift-F1, a: the codes the
# key read gives, as the example echoes them on its row 22.
codes="0 72 0 59 0 133 0 45 9 0 15 0 115 0 84 97"
keys_row() { pane_text "$1" | sed -n 22p | sed 's/^ *//; s/ *$//'; }
run w "$(wine_run examples/example-keys) --dump-pages $work/w.pages"
wait_until 300 at_least w 1 || fail "the keys example under Wine did not come to its key read"
for key in Up F1 F11 M-x Tab BTab C-Left S-F1 a; do
    tm send-keys -t w "$key"
done
wait_until 50 eval '[ "$(keys_row w)" = "$codes" ]' ||
    fail "the keys example under Wine shows '$(keys_row w)', not '$codes'"
tm send-keys -t w C-c
wait_until 100 ended w || fail "Ctrl-C did not end the keys example under Wine"
ended_with w 130 "the keys example under Wine, given Ctrl-C,"
shell_fine w "the keys example ended by Ctrl-C"
# q, its own ending.
run w "$(wine_run examples/example-keys) --dump-pages $work/w.pages"
wait_until 300 at_least w 1 || fail "the keys example under Wine did not come to its key read"
tm send-keys -t w q
wait_until 100 ended w || fail "q did not end the keys example under Wine"
ended_with w 0 "the keys example under Wine, given q,"
shell_fine w "the keys example ended by q"

# ---- Output kept while the console is the host's -----------------------------------
# Written while the page shows, it is not in the picture; after the end it
# is in the pane, in the order it came, and the picture is not.
run w "$wine $build/tests/kept_output.exe --dump-pages $work/w.pages"
wait_until 300 at_least w 1 && wait_until 50 pane_has w 'the page, meanwhile' ||
    fail "the kept output program under Wine did not show its page"
pane_has w 'kept [123] of 3' && fail "the program's output came into the picture"
tm send-keys -t w x
wait_until 100 ended w || fail "a key did not end the kept output program"
[ "$(pane_text w | grep -o 'kept [123] of 3' | tr '\n' ' ')" = "kept 1 of 3 kept 2 of 3 kept 3 of 3 " ] ||
    fail "the kept output after the end is not the three lines in order:" "$(pane_text w)"
pane_has w 'the page, meanwhile' && fail "the kept output program's page is still in the pane after it ended"
shell_fine w "the kept output program"

report
