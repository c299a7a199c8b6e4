#!/usr/bin/env bash
# tests/host/tour_tmux_test.sh -- the tour in an 80 x 25 tmux pane: at each of
# its key waits the pane shows, cell for cell, the page its own --dump-pages
# record of that wait holds, with the cursor where the record has it; after the
# last key the pane shows what it showed before.  Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: tour_tmux_test.sh BUILD-FOLDER}
demo=$build/tesseline-demo

source "$(dirname "$0")/tmux_support.sh" "$demo"

# instant: the pictures are exactly the pages at the key waits.  The tour
# waits for 39 keys; its 40th record is the final one, written as it ends.
start 80 25 16 foreground "$demo" --speed instant --dump-pages "$work/pages"
walk 1 39 80 25
finished 0 "the tour"
[ "$(records)" = 40 ] || fail "the tour wrote $(records) records, not 40"

report
