#!/usr/bin/env bash
# tests/host/output_tmux_test.sh -- in tmux: what a program writes to standard
# output and standard error while the host shows its page never reaches the
# picture (the pane holds the page alone, cell for cell) and comes after the
# run, in the order it was written; an uncaught exception's message too.
# Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

build=${1:?usage: output_tmux_test.sh BUILD-FOLDER}
noisy=$build/tests/noisy_output

source "$(dirname "$0")/tmux_support.sh" "$noisy"

# in_order LINE...: the pane shows each line, each below the one before.
in_order() {
    local last=0 line at
    for line in "$@"; do
        at=$(capture_text | grep -nF -- "$line" | head -n 1 | cut -d: -f1)
        [ -n "$at" ] && [ "$at" -gt "$last" ] || { echo "'$line' is missing or out of order"; return 1; }
        last=$at
    done
}

for ending in normal throw; do
    case $ending in
    normal) args=() want_status=0 last="noisy: the last line" ;;
    throw) args=(throw) want_status=134 last="what():  noisy: thrown and not caught" ;;
    esac
    start 80 25 16 foreground "$noisy" --dump-pages "$work/pages" "${args[@]}" || continue
    wait_until 50 shows "waiting for a key" || fail "$ending: the page did not show"
    # The output comes after the first key, while the page stays as it is.
    tm send-keys -t t k
    wait_until 50 has_records 2 || fail "$ending: the second key wait did not come"
    # The page's new line comes after the output: the pane shows the page
    # alone only if none of the output reached it.
    if ! wait_until 50 picture_matches 80 25; then
        fail "$ending: the pane holds more than the page"
        cat "$work/check"
    fi
    shows "noisy:" && fail "$ending: the program's output reached the picture"
    tm send-keys -t t k
    ended "$want_status" "$ending" || continue
    in_order "coloured second line" "noisy: to stdout with printf" "noisy: to stdout with cout" \
        "noisy: to stderr with cerr" "$last" || fail "$ending: after the run: $(capture_text | grep -v '^$')"
done

report
