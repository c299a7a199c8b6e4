#!/usr/bin/env bash
# tests/host/tour_tmux_test.sh -- the tour in an 80 x 25 tmux pane: at each of
# its key waits the pane shows, cell for cell, the page its own --dump-pages
# record of that wait holds, with the cursor where the record has it; after the
# last key the pane shows what it showed before.  Argument: the build folder.
set -u

build=${1:?usage: tour_tmux_test.sh BUILD-FOLDER}
demo=$build/tesseline-demo
check=$build/examples/example-capture_check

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

# instant: the pictures are exactly the pages at the key waits.
start 80 25 16 foreground "$demo" --speed instant --dump-pages "$work/pages"
waits=0
while :; do
    next=$((waits + 1))
    # Either the next key wait or the tour's end (its final record and exit).
    wait_until 100 eval 'has_records $next || file_has "$work/status"' || { fail "no key wait $next"; break; }
    file_has "$work/status" && break
    waits=$next
    if ! wait_until 50 picture_matches 80 25; then
        fail "key wait $waits: the pane does not show the page"
        cat "$work/check"
        break
    fi
    [ "$(tm display -p -t t '#{cursor_x},#{cursor_y}')" = "$(record_cursor)" ] ||
        fail "key wait $waits: the cursor is not where the page has it"
    # The monitor question first (yes, a colour monitor), then any key.
    if [ "$waits" = 1 ]; then tm send-keys -t t y; else tm send-keys -t t Space; fi
done
finished 0 "the tour"
[ "$waits" = 39 ] || fail "the tour waited for $waits keys, not 39"
[ "$(records)" = 40 ] || fail "the tour wrote $(records) records, not 40"

report
