# tests/host/tmux_support.sh -- what the tmux tests share: a tmux server of
# their own, polling with a time limit, a pane that shows some text, runs a
# program and then shows nothing more, and the checks on how the program left it.
# Sourced with $check set to the capture checker.

work=$(mktemp -d)
socket=tesseline-test-$$
unset TMUX
export LANG=C.UTF-8
tm() { tmux -u -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# wait_until TENTHS COMMAND...: run COMMAND until it succeeds, at most TENTHS
# tenths of a second.
wait_until() {
    local tenths=$1
    shift
    local i
    for ((i = 0; i < tenths * 2; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    "$@"
}

capture() { tm capture-pane -t t -e -p -N; }
capture_text() { tm capture-pane -t t -p; }
shows() { capture_text | grep -qF -- "$1"; }
file_has() { [ -s "$1" ]; }
picture_matches() {
    # The picture of the latest page record, cell for cell.
    capture >"$work/capture"
    file_has "$work/pages" && "$check" "$work/pages" "$work/capture" "$1" "$2" >"$work/check" 2>&1
}

# The pane runs this: some text of its own, then (after a key) the program,
# then nothing more on the screen, so afterwards it must look as before.
cat >"$work/pane.sh" <<'EOF'
work=$1 mode=$2
shift 2
printf 'before the program\n\033[1;33mcoloured\033[0m second line\n'
stty -g >"$work/stty.before"
read -r -s -n 1
if [ "$mode" = background ]; then
    "$@" &
    echo $! >"$work/pid"
    wait $!
else
    "$@"
fi
echo $? >"$work/status"
stty -g >"$work/stty.after"
read -r -s -n 1
EOF

# start COLUMNS ROWS COLORS MODE ARGS...: a fresh pane running pane.sh; the
# program starts once the pane's own text has been captured as it was.
start() {
    local cols=$1 rows=$2 colors=$3 mode=$4
    shift 4
    tm kill-server 2>/dev/null
    rm -f "$work"/{pages,status,pid,stty.before,stty.after,before,after}
    # The program sees the pane as any program in tmux does (TMUX set, TERM
    # as tmux gives it), so what is checked is what it sends there.
    if ! tm new-session -d -s t -x "$cols" -y "$rows" \
        "env TESSELINE_COLORS=$colors TESSELINE_CHARSET=utf8 bash $work/pane.sh $work $mode $*"; then
        # Skipped only when nothing has failed before.
        [ "$failures" -gt 0 ] && report
        echo "skipped: tmux cannot start a session"
        exit 0
    fi
    wait_until 50 shows "coloured second line" || { fail "the pane's shell did not start"; return 1; }
    wait_until 20 file_has "$work/stty.before"
    capture >"$work/before"
    tm display -p -t t '#{cursor_x},#{cursor_y}' >"$work/cursor.before"
    tm send-keys -t t x
}

# finished STATUS WHAT: the program ended with STATUS and left the pane as it was.
finished() {
    local want=$1 what=$2
    wait_until 50 file_has "$work/status" || { fail "$what: the program did not end"; return; }
    [ "$(cat "$work/status")" = "$want" ] || fail "$what: exit status $(cat "$work/status"), not $want"
    wait_until 20 file_has "$work/stty.after"
    cmp -s "$work/stty.before" "$work/stty.after" || fail "$what: the terminal's modes were not restored"
    [ "$(tm display -p -t t '#{alternate_on}')" = 0 ] || fail "$what: still on the alternate screen"
    capture >"$work/after"
    if ! cmp -s "$work/before" "$work/after"; then
        fail "$what: the pane does not show what it showed before"
        diff "$work/before" "$work/after" | cat -v | head -20
    fi
    tm display -p -t t '#{cursor_x},#{cursor_y}' >"$work/cursor.after"
    cmp -s "$work/cursor.before" "$work/cursor.after" || fail "$what: the cursor did not come back"
}

# The hardware cursor of the latest record, as tmux's "x,y".
record_cursor() {
    local size
    size=$(stat -c %s "$work/pages")
    od -An -tu1 -j $((size - 2)) -N 2 "$work/pages" | awk '{ print $2 "," $1 }'
}

# The summary line and the exit status of the whole script.
report() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures failures"
        exit 1
    fi
    echo "all passed"
}
