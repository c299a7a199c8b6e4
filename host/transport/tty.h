// host/transport/tty.h -- what the controlling terminal's files share: the
// terminal as it is held, the one way it is put back and taken again, and the
// signals that reach it while it is ours.  For host/transport/ alone.
// SPDX-License-Identifier: MIT
#pragma once

#include <csignal>

#include <termios.h>
#include <unistd.h>

namespace tesseline {

// ---- The terminal held (host/transport/terminal.cpp) ----------------------------------

struct held_terminal {
    int fd = -1;       // /dev/tty; -1: not held
    termios found{};   // its modes as found
    termios raw{};     // its modes while ours
    pid_t holder = -1; // the process that took it: a forked child puts nothing back
    // The terminal is in raw mode with the entering half of the restore list
    // sent: what put_back_terminal undoes.  Not yet, or no longer (put back
    // by a suspend and not taken again): nothing is sent, so that the
    // shell's screen is never cleared.
    volatile std::sig_atomic_t taken = 0;
    // The process group the program was found in, and whether it left it
    // for one of its own while it holds the terminal (see take_terminal).
    pid_t found_group = -1;
    volatile std::sig_atomic_t own_group = 0;
    int wake_pipe[2] = {-1, -1}; // the self-pipe: signal handlers wake the key wait through it
    // Mouse reporting as the program asked for it: 0 off, 1 button events
    // (and moves with a button held), 2 every move too.  Sent while the
    // terminal is taken; every putting back turns it off, every taking on.
    volatile std::sig_atomic_t mouse = 0;
};
extern held_terminal tty;

// Asked for by a resize or a resume; taken by terminal_needs_repaint.
extern volatile std::sig_atomic_t repaint_pending;

// Wake the key wait (async-signal-safe).
void wake();

// ---- Taking and putting back (host/transport/restore.cpp) ------------------------------

// The bytes of the restore list, made at each open for the terminal TERM
// names, before the terminal is taken (a signal handler then only writes
// them).
void prepare_restore();
// The terminal as the program wants it: in a process group of its own, in
// the terminal's foreground, when the program was found in the foreground
// but did not lead its group (under make, which shares its group with every
// command it runs): Ctrl-C and Ctrl-Z then reach the program alone.  Then
// raw mode (output_drained: once what was written before has gone out, as
// at open), and the entering half of the restore list.  Async-signal-safe.
void take_terminal(bool output_drained);
// Every ending and every suspend puts the terminal back with this: the
// restore list's bytes, the modes as found, and the foreground and the
// process group given back to the group found (true is returned when they
// were: the program had left that group).  keys_typed_dropped: what
// was typed and never read is dropped (a plain close; a signal handler
// leaves the queue).  Async-signal-safe.
bool put_back_terminal(bool keys_typed_dropped);
// The bytes that turn mouse reporting from one of tty.mouse's states to
// another, written to the terminal (nothing when they are the same).
// Async-signal-safe.
void send_mouse_modes(int from, int to);

// ---- Signals (host/transport/signals.cpp) ----------------------------------------------

// Catch the endings, the fatal signals, suspend, resume and resize while the
// terminal is held, and give each back what it had.
void install_handlers();
void remove_handlers();
// In a forked child: every signal the host caught gets back what it had
// before the host took it (the child ends, stops and so on as the program
// would have without the host).  Called by the fork handler alone.
void forget_handlers();

// ---- The standard descriptors and a forked child (host/transport/kept_output.cpp) -------

// fd itself when it is 3 or above, else a copy of it there (close-on-exec)
// with fd closed: the host's own descriptors never take 0, 1 or 2, which
// the program's standard input, output and error own.  -1 stays -1.
int above_standard(int fd);

// In a forked child: descriptors 1 and 2 back where the program's were before
// they were kept, the kept file closed, keeping off.  For the fork handler.
void output_forget();

} // namespace tesseline
