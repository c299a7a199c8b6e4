# tests/host/tmux_support.sh -- what the tmux tests share: a tmux server of
# their own, polling with a time limit, a pane that shows some text, runs a
# program and then shows nothing more, keys typed and known to be read, and
# the checks on how the program left it.
# Sourced as `source tmux_support.sh PROGRAM...` with $build set to the build
# folder: a test is skipped where tmux is not installed, and fails at once
# where a program it runs, or the capture checker, is not built.
# SPDX-License-Identifier: MIT

check=$build/tests/capture_check
if ! command -v tmux >/dev/null; then
    echo "skipped: tmux is not installed"
    exit 0
fi
for program in "$@" "$check"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done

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

# typed KEYS...: the keys typed into the pane, and back once the program has
# read them all (whether it then takes or drops them is the test's to see).
# Each key is one byte (a letter, Space, C-c, ...).  Read means: the program's
# reads have grown by as many bytes and nothing waits in the pane's input
# queue, which was found empty before they were typed (so the bytes counted
# are these).
input_queue=$(dirname "$check")/input_queue
pane_input_empty() { [ "$("$input_queue" "$(tm display -p -t t '#{pane_tty}')")" = 0 ]; }
bytes_read() { awk '$1 == "rchar:" { print $2 }' "/proc/$(cat "$work/pid")/io" 2>/dev/null; }
read_since() {
    local now
    file_has "$work/status" && return 0  # ended: what it did with them is for the test to see
    now=$(bytes_read)
    [ -n "$now" ] && [ "$now" -ge $(($1 + $2)) ] && pane_input_empty
}
typed() {
    local before
    wait_until 50 file_has "$work/pid" && wait_until 50 pane_input_empty ||
        { fail "keys $*: the pane's input queue is not emptied"; return 1; }
    before=$(bytes_read)
    tm send-keys -t t "$@"
    wait_until 100 read_since "${before:-0}" $# || { fail "keys $*: the program did not read them"; return 1; }
}

capture() { tm capture-pane -t t -e -p -N; }
capture_text() { tm capture-pane -t t -p; }
shows() { capture_text | grep -qF -- "$1"; }
file_has() { [ -s "$1" ]; }
picture_matches() {
    # picture_matches COLUMNS ROWS [top-left] [ascii]: the picture of the
    # latest page record, cell for cell, where the pane should show it.
    capture >"$work/capture"
    file_has "$work/pages" && "$check" "$work/pages" "$work/capture" "$@" >"$work/check" 2>&1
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
    # The program's own process id kept too: it runs in place of this shell.
    bash -c 'echo $$ >"$0"; exec "$@"' "$work/pid" "$@"
fi
echo $? >"$work/status"
stty -g >"$work/stty.after"
read -r -s -n 1
EOF

# start COLUMNS ROWS COLORS MODE ARGS...: a fresh pane running pane.sh; the
# program starts once the pane's own text has been captured as it was.  The
# glyphs are UTF-8 unless $charset says otherwise.
start() {
    local cols=$1 rows=$2 colors=$3 mode=$4
    shift 4
    tm kill-server 2>/dev/null
    rm -f "$work"/{pages,status,pid,stty.before,stty.after,before,after}
    # The program sees the pane as any program in tmux does (TMUX set, TERM
    # as tmux gives it), so what is checked is what it sends there.
    if ! tm new-session -d -s t -x "$cols" -y "$rows" \
        "env TESSELINE_COLORS=$colors TESSELINE_CHARSET=${charset:-utf8} bash $work/pane.sh $work $mode $*"; then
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

# ended STATUS WHAT: the program ended with STATUS and gave the terminal back:
# its modes as they were, the alternate screen left.  False when it did not
# end (a failure noted).  For a pane whose size changed during the run, whose
# text cannot be compared with what it was.
ended() {
    local want=$1 what=$2
    wait_until 50 file_has "$work/status" || { fail "$what: the program did not end"; return 1; }
    [ "$(cat "$work/status")" = "$want" ] || fail "$what: exit status $(cat "$work/status"), not $want"
    wait_until 20 file_has "$work/stty.after"
    cmp -s "$work/stty.before" "$work/stty.after" || fail "$what: the terminal's modes were not restored"
    [ "$(tm display -p -t t '#{alternate_on}')" = 0 ] || fail "$what: still on the alternate screen"
}

# finished STATUS WHAT: ended, and the pane left as it was.
finished() {
    local what=$2
    ended "$@" || return
    capture >"$work/after"
    if ! cmp -s "$work/before" "$work/after"; then
        fail "$what: the pane does not show what it showed before"
        diff "$work/before" "$work/after" | cat -v | head -20
    fi
    tm display -p -t t '#{cursor_x},#{cursor_y}' >"$work/cursor.after"
    cmp -s "$work/cursor.before" "$work/cursor.after" || fail "$what: the cursor did not come back"
}

# The hardware cursor of the latest record, as tmux's "x,y" in a pane of
# COLUMNS x ROWS (80 x 25 when not given): the page centred, or a band of its
# rows in a pane of 20 to 24.
record_cursor() {
    local size cols=${1:-80} rows=${2:-25}
    size=$(stat -c %s "$work/pages")
    od -An -tu1 -j $((size - 2)) -N 2 "$work/pages" | awk -v cols="$cols" -v rows="$rows" '{
        row = $1; col = $2; top = 0
        if (rows >= 25) top = int((rows - 25) / 2)
        else if (row >= rows && row < 25) row -= 25 - rows
        print col + int((cols - 80) / 2) "," row + top }'
}
pane_cursor() { tm display -p -t t '#{cursor_x},#{cursor_y}'; }

# Nothing of the pictures anywhere in the pane, its history included: no
# glyph outside ASCII, none of the page's words.
nothing_left() {
    tm capture-pane -t t -p -S - -E - >"$work/everything"
    ! LC_ALL=C grep -q -e '[^ -~]' -e TESSELINE "$work/everything"
}

# The page records written so far.
records() {
    local size
    size=$(stat -c %s "$work/pages" 2>/dev/null || echo 0)
    echo $((size / 4002))
}
has_records() { [ "$(records)" -ge "$1" ]; }

# at_wait WAIT COLUMNS ROWS [top-left] [ascii]: the program is at its key
# wait WAIT, and the pane shows the page of that wait's record where it
# should, with the cursor where the record has it.  False at the first that
# is not so (a failure noted).
at_wait() {
    local wait=$1 cols=$2 rows=$3
    shift 3
    if file_has "$work/status" || ! wait_until 100 has_records "$wait"; then
        fail "$cols x $rows: the program ended, or stopped, before key wait $wait"
        return 1
    fi
    if ! wait_until 50 picture_matches "$cols" "$rows" "$@"; then
        fail "$cols x $rows, key wait $wait: the pane does not show the page"
        cat "$work/check"
        return 1
    fi
    [ "$(pane_cursor)" = "$(record_cursor "$cols" "$rows")" ] ||
        fail "$cols x $rows, key wait $wait: the cursor is at $(pane_cursor), not $(record_cursor "$cols" "$rows")"
}

# walk FROM TO COLUMNS ROWS [top-left] [ascii]: at_wait at each of the
# program's key waits FROM to TO, then the key (y at the first wait, a space
# at the others).  False at the first wait that is not as it should be.
walk() {
    local from=$1 to=$2 cols=$3 rows=$4 wait
    shift 4
    for ((wait = from; wait <= to; wait++)); do
        at_wait "$wait" "$cols" "$rows" "$@" || return 1
        if [ "$wait" = 1 ]; then tm send-keys -t t y; else tm send-keys -t t Space; fi
    done
}

# The summary line and the exit status of the whole script.
report() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures failures"
        exit 1
    fi
    echo "all passed"
}
