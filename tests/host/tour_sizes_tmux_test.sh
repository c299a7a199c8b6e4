#!/usr/bin/env bash
# tests/host/tour_sizes_tmux_test.sh -- the tour in tmux panes that are not
# 80 x 25: a band of the page's rows in 80 x 24 and 80 x 20, the page centred
# in black in a larger pane (there in the plain ASCII rendering, the double
# frames as = and H), the notice fitted to panes too small, with the tour
# held meanwhile and the keys typed then dropped, panes grown and shrunk
# during a run, and after every ending nothing of the pictures in the pane or
# its history.  Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: tour_sizes_tmux_test.sh BUILD-FOLDER}
demo=$build/tesseline-demo

source "$(dirname "$0")/tmux_support.sh" "$demo"

notice() { echo "terminal is $1 x $2; TESSELINE needs 80 x 20 and shows all at 80 x 25:"; }
left_nothing() { nothing_left || { fail "$1: the pane keeps some of the pictures"; grep -v '^$' "$work/everything" | head -5; }; }

# ---- The whole tour in a band of 24 rows, and in one of 20 cut short by Ctrl-C ------------
start 80 24 16 foreground "$demo" --speed instant --dump-pages "$work/pages"
walk 1 39 80 24
finished 0 "80 x 24"
left_nothing "80 x 24"
[ "$(records)" = 40 ] || fail "80 x 24: the tour wrote $(records) records, not 40"

start 80 20 16 foreground "$demo" --speed instant --dump-pages "$work/pages"
walk 1 8 80 20
wait_until 100 has_records 9 || fail "80 x 20: no ninth key wait"
tm send-keys -t t C-c
finished 130 "80 x 20"
left_nothing "80 x 20"

# ---- Centred in a larger pane, in ASCII ---------------------------------------------------
charset=ascii start 100 30 truecolor foreground "$demo" --speed instant --dump-pages "$work/pages"
walk 1 1 100 30 ascii
# The title, looked at before its key is typed.
at_wait 2 100 30 ascii &&
    { capture_text | grep -q "H *TESSELINE.*H" || fail "100 x 30, ascii: no double frame of = and H at the title"; }
tm send-keys -t t Space
walk 3 39 100 30 ascii
finished 0 "100 x 30, ascii"
left_nothing "100 x 30, ascii"

# ---- Started too small: the keys typed then are dropped, the question still asked -----------
# (the person who answers, widens the pane and ends with Ctrl-C finds nothing left)
start 70 25 16 foreground "$demo" --speed fast --dump-pages "$work/pages"
wait_until 50 shows "$(notice 70 25)" || fail "70 x 25: no notice: $(capture_text | grep -v '^$' | head -2)"
typed y Space Space
tm resize-window -t t -x 80 -y 25
# Still at the first key wait (looked at before the answer is typed).
at_wait 1 80 25 && { [ "$(records)" = 1 ] || fail "70 x 25: the keys typed while too small were taken"; }
tm send-keys -t t y
walk 2 3 80 25
wait_until 100 has_records 4 || fail "70 x 25: no fourth key wait"
tm send-keys -t t C-c
ended 130 "70 x 25, widened"
left_nothing "70 x 25, widened"

# ---- The notice wrapped in 40 x 10; grown, shrunk to a band, too small again ----------------
start 40 10 16 foreground "$demo" --speed instant --dump-pages "$work/pages"
wait_until 50 shows "enlarge the window" || fail "40 x 10: no notice"
[ "$(capture_text | sed -n 4,6p)" = "  terminal is 40 x 10; TESSELINE needs
   80 x 20 and shows all at 80 x 25:
           enlarge the window" ] || fail "40 x 10: the notice is not centred: $(capture_text | sed -n 4,6p)"
tm resize-window -t t -x 100 -y 30
walk 1 2 100 30
tm resize-window -t t -x 80 -y 22
walk 3 6 80 22
# Shrunk at the seventh key wait, once the program is there.
wait_until 100 has_records 7 || fail "80 x 22: no seventh key wait"
tm resize-window -t t -x 40 -y 10
wait_until 50 shows "enlarge the window" || fail "shrunk to 40 x 10: no notice"
typed Space Space
[ "$(records)" = 7 ] || fail "40 x 10: keys typed while too small were taken"
tm send-keys -t t C-c
finished 130 "40 x 10"
left_nothing "40 x 10"

report
