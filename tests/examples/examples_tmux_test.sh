#!/usr/bin/env bash
# tests/examples/examples_tmux_test.sh -- the examples in an 80 x 25 tmux pane, as a
# person runs them: the keys do what each example says, the pane shows, cell for
# cell, the page of the program's latest page record, and the pane is as it was
# once the program has ended.  Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: examples_tmux_test.sh BUILD-FOLDER}
examples=$build/examples
sample=$(dirname "$0")/viewer_sample.txt

source "$(dirname "$0")/../host/tmux_support.sh" "$examples"/example-{hello,windows,viewer,primitives}

# shows_page TEXT WHAT: the pane shows TEXT, and then the page alone.
shows_page() {
    wait_until 50 shows "$1" || { fail "$2: '$1' is not shown: $(capture_text | grep -v '^$' | head -3)"; return; }
    wait_until 30 picture_matches 80 25 || { fail "$2: the pane does not show the page"; head "$work/check"; }
}

# ---- hello: a window, a key, the end ---------------------------------------------------
start 80 25 16 foreground "$examples/example-hello" --dump-pages "$work/pages"
shows_page "Hello from TESSELINE!" "hello"
tm send-keys -t t x
finished 0 "hello"

# ---- windows: open, type, move, bring forward, close -------------------------------
start 80 25 16 foreground "$examples/example-windows" --seed 7 --dump-pages "$work/pages"
shows_page "top first: none" "windows at start"
tm send-keys -t t IC
shows_page "top first: 1 " "windows: Ins opens window 1"
tm send-keys -t t -l "typed"
shows_page "window 1" "windows: text typed"
shows "typed" || fail "windows: the typed text is not in the window"
tm send-keys -t t IC
shows_page "top first: 2 1 " "windows: Ins opens window 2"
tm send-keys -t t Up Left
shows_page "top first: 2 1 " "windows: the arrows move window 2"
tm send-keys -t t Tab
shows_page "top first: 1 2 " "windows: Tab brings window 1 forward"
tm send-keys -t t DC
shows_page "top first: 2 " "windows: Del closes window 1"
tm send-keys -t t Escape
finished 0 "windows"

# ---- viewer: a line, a page, the end, the start, q -----------------------------------
start 80 25 16 foreground "$examples/example-viewer" --dump-pages "$work/pages" "$sample"
shows_page "lines 1-22 of 50" "viewer at start"
shows "Café Élan" || fail "viewer: the UTF-8 title is not shown as it reads"
tm send-keys -t t Down
shows_page "lines 2-23 of 50" "viewer: Down"
tm send-keys -t t PageDown
shows_page "lines 24-45 of 50" "viewer: PgDn"
tm send-keys -t t End
shows_page "lines 29-50 of 50" "viewer: End"
tm send-keys -t t Home
shows_page "lines 1-22 of 50" "viewer: Home"
tm send-keys -t t q
finished 0 "viewer"

# A file that cannot be read: the message after the run, status 2.
start 80 25 16 foreground "$examples/example-viewer" /nonexistent/notes.txt
wait_until 50 file_has "$work/status" || fail "viewer of no file: it did not end"
[ "$(cat "$work/status")" = 2 ] || fail "viewer of no file: exit status $(cat "$work/status"), not 2"
wait_until 20 shows "example-viewer: cannot read /nonexistent/notes.txt" ||
    fail "viewer of no file: no message: $(capture_text | grep -v '^$')"

# ---- primitives: no host, the page printed as text ---------------------------------
# It takes nothing of the terminal: its lines (those of its golden file) stand
# in the pane after it, in its history where they scrolled up, and the
# terminal's modes are as they were.
start 80 25 16 foreground "$examples/example-primitives"
ended 0 "primitives"
tm capture-pane -t t -p -S - >"$work/printed"
golden=$(dirname "$0")/../golden/example_primitives.txt
missing=0
while IFS= read -r line; do
    line=${line%"${line##*[! ]}"}
    [ -n "$line" ] && ! grep -qxF -- "$line" <(sed 's/ *$//' "$work/printed") && missing=$((missing + 1))
done <"$golden"
[ "$missing" = 0 ] || fail "primitives: $missing of its lines are not in the pane: $(grep -v '^$' "$work/printed" | head -3)"

report
