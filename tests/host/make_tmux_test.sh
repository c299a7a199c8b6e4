#!/usr/bin/env bash
# tests/host/make_tmux_test.sh -- the tour run by the tree's `make demo` recipe from an
# interactive shell in tmux: Ctrl-C ends the tour alone (make reports no
# interrupt and the rest of the shell's line runs), and Ctrl-Z stops make's whole
# job, whose fg brings the tour back.  Argument: the build folder.
# SPDX-License-Identifier: MIT
set -u

build=$(realpath "${1:?usage: make_tmux_test.sh BUILD-FOLDER}")
demo=$build/tesseline-demo

source "$(dirname "$0")/tmux_support.sh" "$demo"
command -v make >/dev/null || { echo "skipped: make is not installed"; exit 0; }

# The recipe as the tree's Makefile has it, without the build before it.  It
# names the tour as ./$(BUILD)/tesseline-demo: make runs it from /.
{
    echo "demo:"
    sed -n '/^demo:/,/^[^\t]/{/^\t/p}' "$(dirname "$0")/../../Makefile"
} >"$work/Makefile"
grep -q tesseline-demo "$work/Makefile" || { echo "FAIL: no demo recipe in the Makefile"; exit 1; }

tm new-session -d -s t -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i" ||
    { echo "skipped: tmux cannot start a session"; exit 0; }
wait_until 50 shows '$' || fail "the shell did not start"
# The line the person types; "after" is printed only once make has ended (or stopped).
line="make -s -C / -f $work/Makefile demo BUILD=$build; echo after \$((6 * 7))"
tour_shows() { shows "Do you have a color monitor"; }
tour_gone() { shows '$ ' && ! tour_shows; }
make_ran() { tm capture-pane -t t -p -S - -E - | grep -qF -- "$1"; }

# ---- Ctrl-C: the tour ends, make does not, the line goes on -----------------------------
tm send-keys -t t "$line" Enter
wait_until 50 tour_shows || fail "Ctrl-C: the tour did not start"
tm send-keys -t t C-c
wait_until 50 shows "after 42" || fail "Ctrl-C: the rest of the line did not run"
make_ran Interrupt && fail "Ctrl-C: make reported an interrupt"
make_ran Error && fail "Ctrl-C: make reported an error"
[ "$(tm display -p -t t '#{alternate_on}')" = 0 ] || fail "Ctrl-C: still on the alternate screen"

# ---- Ctrl-Z: make's job stops; fg brings the tour back, and Ctrl-C still ends it ---------
tm send-keys -t t "clear" Enter
wait_until 20 eval '! shows "after 42"' || fail "the pane was not cleared"
tm send-keys -t t "$line" Enter
wait_until 50 tour_shows || fail "Ctrl-Z: the tour did not start"
tm send-keys -t t C-z
wait_until 50 shows "Stopped" || fail "Ctrl-Z: the shell did not see make's job stop"
wait_until 50 shows "after 42" || fail "Ctrl-Z: the shell did not get the terminal back"
tour_shows && fail "Ctrl-Z: the tour is still shown"
tm send-keys -t t "fg" Enter
wait_until 50 tour_shows || fail "fg: the tour did not come back"
tm send-keys -t t C-c
wait_until 50 tour_gone || fail "fg, then Ctrl-C: the tour did not end"
tm send-keys -t t 'echo "make ended $?"' Enter
wait_until 50 shows "make ended 0" || fail "fg, then Ctrl-C: make did not end well"
make_ran Interrupt && fail "fg, then Ctrl-C: make reported an interrupt"

report
