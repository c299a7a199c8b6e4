// host/transport/restore.cpp -- what the terminal is put in while it is ours and put
// back to at every ending, as one list, and the two functions that apply it:
// one to take the terminal (at open, on resume), one to give it back (at close,
// at exit, in every ending or fatal signal's handler, on suspend).
// SPDX-License-Identifier: MIT
//
// Escape sequences this file sends, as the list below has them:
//   ESC [ ? 1049 h / l   enter / leave the alternate screen (the shell's screen and cursor are kept)
//   ESC [ ? 25 h         cursor shown again (the too-small notice hides it)
//   ESC [ 3 SP q / ESC [ 0 SP q   the cursor a blinking underline, as the PC's is / the
//                        terminal's own shape again (DECSCUSR; where the terminal takes it)
//   ESC ] 12 ; #aaaaaa BEL / ESC ] 112 BEL   the cursor light grey / the terminal's own
//                        cursor colour again (where its own vanishes on black)
//   ESC [ ? 7 l / h      auto-wrap off, so a character in the last column of the last row scrolls
//                        nothing / on again
//   ESC [ ? 2004 h / l   bracketed paste on (pasted text between ESC [ 200 ~ and ESC [ 201 ~) / off
//   ESC [ 0 m, ESC [ H, ESC [ 2 J   attributes normal, cursor home, screen cleared: on entering,
//                        and before leaving, so a terminal that copies the alternate screen into
//                        the shell's screen or history (tmux after a change of width) copies nothing
//   ESC [ ? 2026 l       end a synchronized update that a signal broke off
//   CAN (18h)            cancel a sequence that a signal broke off half-written
// and, while a program has asked for the mouse, after the rest on taking and
// after the rest on giving back:
//   ESC [ ? 1000 h / l   mouse reporting: presses and releases
//   ESC [ ? 1002 h / l   and moves with a button held (button-event tracking)
//   ESC [ ? 1003 h / l   and every move (any-event tracking): only while moves are asked for
//   ESC [ ? 1015 h / l   reports in urxvt's decimal form, where a terminal has no SGR form
//   ESC [ ? 1006 h / l   reports in the SGR form (any cell, the button of a release named);
//                        a terminal with neither sends the legacy ESC [ M form

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/transport/transport.h"
#include "host/transport/tty.h"

namespace tesseline {

// ---- The list -----------------------------------------------------------------------

// Which terminals a setting is for: every one, or those known to take it.
enum class setting_for { every, cursor_shape, cursor_colour };

// Each thing the terminal is put in while it is ours: the bytes that do it
// (nothing, for what only an ending can have left behind) and the bytes that
// undo it.  Taken in this order, put back in the reverse.
struct terminal_setting {
    const char* enter;
    const char* leave;
    setting_for terminals = setting_for::every;
};
constexpr terminal_setting settings[] = {
    {"\x1b[?1049h", "\x1b[?1049l"},                                      // the alternate screen
    {"", "\x1b[?25h"},                                                   // the cursor, which pictures hide and show
    {"\x1b[3 q", "\x1b[0 q", setting_for::cursor_shape},                 // the PC's cursor: a blinking underline
    {"\x1b]12;#aaaaaa\x07", "\x1b]112\x07", setting_for::cursor_colour}, // in the PC's light grey
    {"\x1b[?7l", "\x1b[?7h"},                                            // auto-wrap
    {"\x1b[?2004h", "\x1b[?2004l"},                                      // bracketed paste
    {"\x1b[0m\x1b[H\x1b[2J", "\x1b[0m\x1b[H\x1b[2J"}, // the screen cleared, in the terminal's own colours
    {"", "\x1b[?2026l"},                              // a synchronized update broken off
    {"", "\x18"},                                     // a sequence broken off
};

// The list's bytes, made once: a handler only writes them.
constexpr std::size_t list_bytes()
{
    std::size_t n = 0;
    for (const terminal_setting& setting : settings)
        n += std::char_traits<char>::length(setting.enter) + std::char_traits<char>::length(setting.leave);
    return n;
}
static char enter_bytes[list_bytes()];
static char leave_bytes[list_bytes()];
static std::size_t enter_length = 0, leave_length = 0;

// ---- Which terminals take the cursor's looks -------------------------------------------
// Known by TERM.  A terminal may show a sequence it does not know as text (the
// Linux console prints what follows an OSC it does not know), so the cursor's
// shape and colour go only where the terminal is known to take them.

static bool named(const char* term, const char* prefix) { return std::strncmp(term, prefix, std::strlen(prefix)) == 0; }

// DECSCUSR: xterm and the terminals that answer to its names, rxvt-unicode,
// and tmux, which keeps a shape for each pane and gives it to the terminal
// outside (under its older name screen too, where TMUX says so).  The Linux
// console's own cursor is a blinking underline already; screen and the
// terminals of no known name get nothing.
static bool takes_cursor_shape(const char* term)
{
    for (const char* prefix : {"xterm", "rxvt", "tmux", "alacritty", "foot", "st-"})
        if (named(term, prefix))
            return true;
    return named(term, "screen") && std::getenv("TMUX") != nullptr;
}

// OSC 12 only where the terminal's own cursor vanishes on the page's black:
// rxvt-unicode's stock cursor is its foreground colour, black on its stock
// white.  Elsewhere the cursor keeps the colour its user gave it (xterm and
// its likes draw it over the cell's own colours, already near the PC's cursor
// in the cell's foreground); and OSC 112 gives back only the colour the
// terminal was started with, not one set since.
static bool needs_cursor_colour(const char* term) { return named(term, "rxvt"); }

// Made at every open, as the terminal may have another name by then (a test
// opens several); never while a handler may write the list (nothing is
// held at open).
void prepare_restore()
{
    const char* term = std::getenv("TERM");
    const bool shape = term && takes_cursor_shape(term), colour = term && needs_cursor_colour(term);
    const auto wanted = [&](const terminal_setting& setting) {
        return setting.terminals == setting_for::every || (setting.terminals == setting_for::cursor_shape && shape) ||
               (setting.terminals == setting_for::cursor_colour && colour);
    };
    enter_length = leave_length = 0;
    constexpr std::size_t count = sizeof settings / sizeof settings[0];
    for (std::size_t i = 0; i < count; ++i) {
        const terminal_setting& in = settings[i];
        const terminal_setting& out = settings[count - 1 - i];
        if (wanted(in)) {
            std::memcpy(enter_bytes + enter_length, in.enter, std::strlen(in.enter));
            enter_length += std::strlen(in.enter);
        }
        if (wanted(out)) {
            std::memcpy(leave_bytes + leave_length, out.leave, std::strlen(out.leave));
            leave_length += std::strlen(out.leave);
        }
    }
}

// ---- Mouse reporting ----------------------------------------------------------------
// Asked for only by a program that takes the mouse, so a program that does
// not is sent exactly what it was before.  Turned on the wider modes last
// and off the wider modes first: a terminal between the two sends no more
// than it sent before.

static constexpr char mouse_on[] = "\x1b[?1000h\x1b[?1002h\x1b[?1015h\x1b[?1006h";
static constexpr char mouse_off[] = "\x1b[?1006l\x1b[?1015l\x1b[?1002l\x1b[?1000l";
static constexpr char moves_on[] = "\x1b[?1003h";
static constexpr char moves_off[] = "\x1b[?1003l";

void send_mouse_modes(int from, int to)
{
    if (tty.fd < 0 || from == to)
        return;
    const auto send = [](const char* bytes, std::size_t n) { write_all(tty.fd, bytes, n); };
    if (from == 2)
        send(moves_off, sizeof moves_off - 1);
    if (from != 0 && to == 0)
        send(mouse_off, sizeof mouse_off - 1);
    if (from == 0 && to != 0)
        send(mouse_on, sizeof mouse_on - 1);
    if (to == 2)
        send(moves_on, sizeof moves_on - 1);
}

// ---- The process group ------------------------------------------------------------
// The terminal sends Ctrl-C and Ctrl-Z to its whole foreground process group.
// A program that shares its group with others (make runs its commands in its
// own group) would have them all interrupted: make would report "Interrupt"
// and the rest of the shell's command line would not run.  So while the
// program holds the terminal it is alone in a group of its own, in the
// foreground; every ending gives the foreground back to the group it found
// and rejoins it.  tcsetpgrp and setpgid are async-signal-safe.

// A group that is not in the foreground may take it only with SIGTTOU
// blocked (the terminal would stop it otherwise).
static void give_foreground_to(pid_t group)
{
    sigset_t quiet, before;
    sigemptyset(&quiet);
    sigaddset(&quiet, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &quiet, &before);
    ::tcsetpgrp(tty.fd, group);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Only a program found in the foreground and not leading its group moves: a
// shell's job leads its own already, and one in the background is left there.
static void leave_group()
{
    const pid_t self = ::getpid();
    const pid_t group = ::getpgrp();
    if (tty.own_group || self != tty.holder || group == self || ::tcgetpgrp(tty.fd) != group)
        return;
    if (::setpgid(0, 0) != 0)
        return;
    tty.found_group = group;
    tty.own_group = 1;
    give_foreground_to(self);
}

// The foreground goes back only from the program that has it (not when the
// shell has since given it to another job).
static bool rejoin_group()
{
    if (!tty.own_group || ::getpid() != tty.holder)
        return false;
    tty.own_group = 0;
    if (::tcgetpgrp(tty.fd) == ::getpid())
        give_foreground_to(tty.found_group);
    ::setpgid(0, tty.found_group);
    return true;
}

// ---- Taking and giving back ----------------------------------------------------------

void take_terminal(bool output_drained)
{
    if (tty.fd < 0)
        return;
    const int saved_errno = errno;
    leave_group();
    // A program in the background is stopped here (SIGTTOU) until the shell
    // brings it back to the foreground: the handler finds nothing taken yet.
    ::tcsetattr(tty.fd, output_drained ? TCSADRAIN : TCSANOW, &tty.raw);
    write_all(tty.fd, enter_bytes, enter_length);
    send_mouse_modes(0, tty.mouse);
    tty.taken = 1;
    errno = saved_errno;
}

bool put_back_terminal(bool keys_typed_dropped)
{
    if (tty.fd < 0)
        return false;
    const int saved_errno = errno;
    // Put back already (a suspend, then a stop in the background): the
    // leaving bytes again would clear the shell's own screen, and the modes
    // are the shell's now.
    if (tty.taken) {
        tty.taken = 0;
        write_all(tty.fd, leave_bytes, leave_length);
        send_mouse_modes(tty.mouse, 0);
        ::tcsetattr(tty.fd, keys_typed_dropped ? TCSAFLUSH : TCSANOW, &tty.found);
    }
    // Last: the modes are set while the terminal still takes them from us.
    const bool rejoined = rejoin_group();
    errno = saved_errno;
    return rejoined;
}

} // namespace tesseline
