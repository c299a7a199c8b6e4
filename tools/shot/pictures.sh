#!/usr/bin/env bash
# tools/shot/pictures.sh -- makes every picture in docs/pictures/ from the
# tour's and the tutorial's own runs (make pictures).
# Usage: pictures.sh BUILD [OUT]   (OUT defaults to docs/pictures)
# SPDX-License-Identifier: MIT
set -euo pipefail
build=$1
out=${2:-docs/pictures}
demo=$build/tesseline-demo
shot=$build/tesseline-shot
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# The recordings are made as for one terminal whatever the caller's settings,
# so that the same bytes come out everywhere.
unset COLORTERM TMUX TESSELINE_COLORS TESSELINE_CHARSET TESSELINE_BLINK TESSELINE_SYNC NO_COLOR
export TERM=xterm LC_ALL=C.UTF-8
keys="y$(printf '%60s')"

# The title screen: the page at the tour's second key wait, on the colour
# monitor and on the monochrome one.
"$demo" --keys "$keys" --dump-pages "$work/pages"
"$shot" --page 2 "$work/pages" "$out/title.png"
"$demo" --keys "n$(printf '%60s')" --adapter mda --dump-pages "$work/mono"
"$shot" --adapter mda --page 2 "$work/mono" "$out/title-mono.png"

# The opening cascade at the old machine's pace, from the title's key to the
# first page's key wait.  The key waits are the recording's pauses of 2
# seconds (--key-delay): the cascade runs from the end of the second to the
# start of the third.
"$demo" --keys "$keys" --speed pc --record "$work/tour.cast"
read -r from to < <(awk 'NR > 1 { sub(/^\[/, ""); t = $1 + 0
    if (NR > 2 && t - last > 1.5 && ++pause == 2) from = t
    if (NR > 2 && t - last > 1.5 && pause == 3) { printf "%.6f %.6f\n", from, last; exit }
    last = t }' "$work/tour.cast")
"$shot" --from "$from" --to "$to" --hold 3 "$work/tour.cast" "$out/cascade.gif"

# The tutorial's programs, each at the key read its picture shows.
tutorial=$build/tutorial
"$tutorial/hello" --keys x --dump-pages "$work/hello"
"$shot" "$work/hello" "$out/tutorial-hello.png"
"$tutorial/windows" --keys xx --dump-pages "$work/windows"
"$shot" "$work/windows" "$out/tutorial-windows.png"
"$tutorial/stack" --keys 'xx\e' --dump-pages "$work/stack"
"$shot" --page 3 "$work/stack" "$out/tutorial-stack.png"
"$tutorial/move" --keys '\0M\0M\0M\0P\0P\e' --dump-pages "$work/move"
"$shot" --page -2 "$work/move" "$out/tutorial-move.png"
"$tutorial/bounce" --keys x --key-delay 3 --speed fast --record "$work/bounce.cast"
"$shot" "$work/bounce.cast" "$out/tutorial-bounce.gif"
# The mouse step: the pointer is the host's, drawn only in what the terminal
# is sent, so its picture comes from a recording, a second before the end
# (in the wait for the Esc that ends it, after the drag).
mouse_keys='\m{click 5,10}\m{press 7,50}\m{drag 8,54}\m{drag 9,58}\m{release 9,58}\e'
"$tutorial/mouse" --keys "$mouse_keys" --record "$work/mouse.cast"
end=$(tail -n 1 "$work/mouse.cast" | sed 's/^\[\([0-9.]*\),.*/\1/')
"$shot" --at "$(awk -v end="$end" 'BEGIN { print end - 1 }')" "$work/mouse.cast" "$out/tutorial-mouse.png"
