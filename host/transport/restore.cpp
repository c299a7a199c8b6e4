// host/transport/restore.cpp -- what the terminal is put in while it is ours and put
// back to at every ending, as one list, and the two functions that apply it:
// one to take the terminal (at open, on resume), one to give it back (at close,
// at exit, in every ending or fatal signal's handler, on suspend).
// SPDX-License-Identifier: MIT
//
// Escape sequences this file sends, as the list below has them:
//   ESC [ ? 1049 h / l   enter / leave the alternate screen (the shell's screen and cursor are kept)
//   ESC [ ? 25 h         cursor shown again (the too-small notice hides it)
//   ESC [ ? 7 l / h      auto-wrap off, so a character in the last column of the last row scrolls
//                        nothing / on again
//   ESC [ ? 2004 h / l   bracketed paste on (pasted text between ESC [ 200 ~ and ESC [ 201 ~) / off
//   ESC [ 0 m, ESC [ H, ESC [ 2 J   attributes normal, cursor home, screen cleared: on entering,
//                        and before leaving, so a terminal that copies the alternate screen into
//                        the shell's screen or history (tmux after a change of width) copies nothing
//   ESC [ ? 2026 l       end a synchronized update that a signal broke off
//   CAN (18h)            cancel a sequence that a signal broke off half-written

#include <cerrno>
#include <cstring>

#include "host/transport/transport.h"
#include "host/transport/tty.h"

namespace tesseline {

// ---- The list -----------------------------------------------------------------------

// Each thing the terminal is put in while it is ours: the bytes that do it
// (nothing, for what only an ending can have left behind) and the bytes that
// undo it.  Taken in this order, put back in the reverse.
struct terminal_setting {
    const char* enter;
    const char* leave;
};
static const terminal_setting settings[] = {
    {"\x1b[?1049h", "\x1b[?1049l"},              // the alternate screen
    {"", "\x1b[?25h"},                           // the cursor, which pictures hide and show
    {"\x1b[?7l", "\x1b[?7h"},                    // auto-wrap
    {"\x1b[?2004h", "\x1b[?2004l"},              // bracketed paste
    {"\x1b[0m\x1b[H\x1b[2J", "\x1b[0m\x1b[H\x1b[2J"}, // the screen cleared, in the terminal's own colours
    {"", "\x1b[?2026l"},                         // a synchronized update broken off
    {"", "\x18"},                                // a sequence broken off
};

// The list's bytes, made once: a handler only writes them.
static char enter_bytes[128];
static char leave_bytes[128];
static std::size_t enter_length = 0, leave_length = 0;

void prepare_restore()
{
    if (enter_length > 0)
        return;
    constexpr std::size_t count = sizeof settings / sizeof settings[0];
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t in = std::strlen(settings[i].enter);
        const std::size_t out = std::strlen(settings[count - 1 - i].leave);
        std::memcpy(enter_bytes + enter_length, settings[i].enter, in);
        std::memcpy(leave_bytes + leave_length, settings[count - 1 - i].leave, out);
        enter_length += in;
        leave_length += out;
    }
}

// ---- Taking and giving back ----------------------------------------------------------

void take_terminal(bool output_drained)
{
    if (tty.fd < 0)
        return;
    const int saved_errno = errno;
    ::tcsetattr(tty.fd, output_drained ? TCSADRAIN : TCSANOW, &tty.raw);
    write_all(tty.fd, enter_bytes, enter_length);
    errno = saved_errno;
}

void put_back_terminal(bool keys_typed_dropped)
{
    if (tty.fd < 0)
        return;
    const int saved_errno = errno;
    write_all(tty.fd, leave_bytes, leave_length);
    ::tcsetattr(tty.fd, keys_typed_dropped ? TCSAFLUSH : TCSANOW, &tty.found);
    errno = saved_errno;
}

} // namespace tesseline
