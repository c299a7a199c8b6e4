#!/usr/bin/env bash
# tests/host/kept_rows_tmux_test.sh -- the rows a program keeps in view on a short
# terminal, in tmux panes of 80 x 24 and 80 x 20: the kept rows on the pane's last
# (and first) rows, the band of the others at the top and following the cursor,
# the viewer example's status line under its text, and the pane left as it was.
# Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: kept_rows_tmux_test.sh BUILD-FOLDER}
labels=$build/tests/row_labels
viewer=$build/examples/example-viewer

source "$(dirname "$0")/tmux_support.sh" "$labels" "$viewer"

# The page rows the pane shows, top to bottom, by their labels ("01 02 ... 25").
shown_rows() { capture_text | awk '/^row [0-9][0-9]/ { printf "%s%s", sep, $2; sep = " " } END { print "" }'; }
rows_are() { [ "$(shown_rows)" = "$1" ]; }
numbered() { seq -f %02g -s ' ' "$1" "$2"; }
# expect WHAT ROWS CURSOR: the pane shows these page rows, the cursor at tmux's x,y.
expect() {
    wait_until 50 rows_are "$2" || fail "$1: the pane shows rows $(shown_rows), not $2"
    [ "$(pane_cursor)" = "$3" ] || fail "$1: the cursor is at $(pane_cursor), not $3"
}
downs() { typed $(printf 'j %.0s' $(seq "$1")); }

# ---- Row 25 under a band of 23 rows in 80 x 24 ----------------------------------------
start 80 24 16 foreground "$labels" --keep-rows 25
expect "80 x 24, at the start" "$(numbered 1 23) 25" 0,0
downs 22
expect "80 x 24, the cursor on row 23" "$(numbered 1 23) 25" 0,22
downs 1
expect "80 x 24, the cursor on row 24, left out until now" "$(numbered 2 24) 25" 0,22
typed G
expect "80 x 24, the cursor on the kept row" "$(numbered 1 23) 25" 0,23
typed k
expect "80 x 24, back on row 24" "$(numbered 2 24) 25" 0,22
typed g
expect "80 x 24, back on row 1" "$(numbered 1 23) 25" 0,0
typed q
finished 0 "80 x 24"

# ---- Rows 1 and 25 around a band of 18 in 80 x 20 ---------------------------------------
start 80 20 16 foreground "$labels" --keep-rows 1,25
expect "80 x 20, at the start" "01 $(numbered 2 19) 25" 0,0
downs 18
expect "80 x 20, the cursor on row 19" "01 $(numbered 2 19) 25" 0,18
downs 1
expect "80 x 20, the cursor on row 20" "01 $(numbered 7 24) 25" 0,14
typed G
expect "80 x 20, the cursor on the kept row 25" "01 $(numbered 2 19) 25" 0,19
typed q
finished 0 "80 x 20"

# ---- The viewer's status line ------------------------------------------------------------
seq -f 'line %g' 100 >"$work/lines.txt"
last_row() { capture_text | tail -n 1; }
last_row_has() { last_row | grep -qF -- "$1"; }
for rows in 24 20; do
    start 80 "$rows" 16 foreground "$viewer" "$work/lines.txt"
    wait_until 50 last_row_has "lines 1-22 of 100" ||
        fail "viewer, 80 x $rows: the last row shows '$(last_row)', not the status line"
    capture_text | sed -n 2p | grep -q '^║line 1 ' || fail "viewer, 80 x $rows: the text's first line is not on row 2"
    tm send-keys -t t NPage
    wait_until 50 last_row_has "lines 23-44 of 100" || fail "viewer, 80 x $rows: the status line did not follow PgDn"
    typed q
    finished 0 "viewer, 80 x $rows"
done
# Without the kept row the band is the page's top rows alone: the frame's
# bottom on the last row, no status line.
start 80 24 16 foreground "$viewer" --keep-rows none "$work/lines.txt"
wait_until 50 last_row_has "╚" || fail "viewer, --keep-rows none: the last row shows '$(last_row)', not the frame"
capture_text | grep -qF "lines 1-22" && fail "viewer, --keep-rows none: the status line shows"
typed q
finished 0 "viewer, --keep-rows none"

report
