#!/usr/bin/env bash
# tests/host/terminal_tmux_test.sh -- end to end in tmux: the keys example shows
# its page in panes of 80 x 25 and 120 x 40 (checked cell for cell, glyphs and
# colours, against its own page dump; centred in the larger one), typed keys
# reach it as DOS codes, a 70 x 20 pane shows the notice and holds the program
# (its keys dropped) until it grows, and whatever way the program
# ends (q, SIGTERM or Ctrl-C mid-animation) the pane shows what it showed before
# with the terminal's modes as they were.  Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: terminal_tmux_test.sh BUILD-FOLDER}
keys=$build/examples/example-keys

source "$(dirname "$0")/tmux_support.sh" "$keys"

# The page's row 22, where the codes typed are shown (the page centred in the pane).
codes_row() { capture_text | sed -n "$((22 + (rows - 25) / 2))p"; }
typed_codes() { codes_row | grep -qF -- "$1"; }

# ---- A pane of 80 x 25 in 16 colours, then 120 x 40 in truecolor --------------------
for size in "80 25 16" "120 40 truecolor"; do
    set -- $size
    cols=$1 rows=$2 colors=$3
    what="${cols} x ${rows}, $colors colours"
    start "$cols" "$rows" "$colors" foreground "$keys" --dump-pages "$work/pages" || continue
    if ! wait_until 50 picture_matches "$cols" "$rows"; then
        fail "$what: the pane does not show the page"
        cat "$work/check"
    fi
    [ "$(pane_cursor)" = "$(record_cursor "$cols" "$rows")" ] ||
        fail "$what: the cursor is not where the page has it"

    tm send-keys -t t Up F1 M-x C-Left F12 S-F1 C-F1 M-F1 Tab BSpace Enter a C-a
    want="0 72 0 59 0 45 0 115 0 134 0 84 0 94 0 104 9 8 13 97 1"
    wait_until 30 typed_codes "$want" || fail "$what: keys gave '$(codes_row)', not '$want'"
    # Esc alone needs its timeout; keys after it come on their own.
    tm send-keys -t t Escape
    wait_until 30 typed_codes "$want 27" || fail "$what: Esc did not come as 27"
    tm send-keys -t t Home PageDown DC
    wait_until 30 typed_codes "27 0 71 0 81 0 83" || fail "$what: Home PgDn Del"
    wait_until 30 picture_matches "$cols" "$rows" || { fail "$what: the page after the keys"; cat "$work/check"; }

    tm send-keys -t t q
    finished 0 "$what"
done

# ---- A pane too small: the notice, and the program waits until it is large enough --------
start 70 20 16 foreground "$keys" --dump-pages "$work/pages"
wait_until 50 shows "terminal is 70 x 20; TESSELINE needs 80 x 20 and shows all at 80 x 25:" ||
    fail "70 x 20: no notice: $(capture_text | grep -v '^$' | head -3)"
# Typed while the page cannot be seen: dropped.
typed q
tm resize-window -t t -x 80 -y 25
wait_until 50 picture_matches 80 25 || { fail "grown to 80 x 25: the page is not shown"; cat "$work/check"; }
file_has "$work/status" && fail "a q typed while the pane was too small ended the program"
# Back to the size the pane's own text was written in, so that it can be
# compared afterwards (tmux does not reflow a screen kept under the alternate
# one), and ended there with Ctrl-C, which a paused program still takes.
tm resize-window -t t -x 70 -y 20
wait_until 50 shows "terminal is 70 x 20; TESSELINE needs 80 x 20 and shows all at 80 x 25:" || fail "shrunk to 70 x 20: no notice"
tm send-keys -t t C-c
finished 130 "70 x 20"

# ---- Ending mid-animation: SIGTERM, and Ctrl-C -------------------------------------------
start 80 25 16 background "$keys" --animate
wait_until 50 shows "sliding to and fro" || fail "the animation did not show"
wait_until 20 file_has "$work/pid"
# Well into the slide: the window has moved since it was first seen.
capture_text >"$work/sliding"
slid() { ! capture_text | cmp -s - "$work/sliding"; }
wait_until 50 slid || fail "the window does not slide"
kill -TERM "$(cat "$work/pid")"
finished 143 "SIGTERM while animating"

start 80 25 16 foreground "$keys" --animate
wait_until 50 shows "sliding to and fro" || fail "the animation did not show"
tm send-keys -t t C-c
finished 130 "Ctrl-C while animating"

report
