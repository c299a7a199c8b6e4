#!/usr/bin/env bash
# tests/host/tour_tmux_test.sh -- the tour in an 80 x 25 tmux pane: at each of
# its key waits the pane shows, cell for cell, the page its own --dump-pages
# record of that wait holds, with the cursor where the record has it; after the
# last key the pane shows what it showed before.  Argument: the build folder.
set -u

build=${1:?usage: tour_tmux_test.sh BUILD-FOLDER}
demo=$build/tesseline-demo
check=$build/tests/capture_check

if ! command -v tmux >/dev/null; then
    echo "skipped: tmux is not installed"
    exit 0
fi
for program in "$demo" "$check"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done

source "$(dirname "$0")/tmux_support.sh"

records() {
    local size
    size=$(stat -c %s "$work/pages" 2>/dev/null || echo 0)
    echo $((size / 4002))
}
has_records() { [ "$(records)" -ge "$1" ]; }

# instant: the pictures are exactly the pages at the key waits.  The tour
# waits for 39 keys; its 40th record is the final one, written as it ends.
start 80 25 16 foreground "$demo" --speed instant --dump-pages "$work/pages"
for ((wait = 1; wait <= 39; wait++)); do
    if file_has "$work/status" || ! wait_until 100 has_records "$wait"; then
        fail "the tour ended, or stopped, before key wait $wait"
        break
    fi
    if ! wait_until 50 picture_matches 80 25; then
        fail "key wait $wait: the pane does not show the page"
        cat "$work/check"
        break
    fi
    [ "$(tm display -p -t t '#{cursor_x},#{cursor_y}')" = "$(record_cursor)" ] ||
        fail "key wait $wait: the cursor is not where the page has it"
    # The monitor question first (yes, a colour monitor), then any key.
    if [ "$wait" = 1 ]; then tm send-keys -t t y; else tm send-keys -t t Space; fi
done
finished 0 "the tour"
[ "$(records)" = 40 ] || fail "the tour wrote $(records) records, not 40"

report
