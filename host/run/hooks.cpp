// host/run/hooks.cpp -- the calls the library makes into the host: handed to the
// runtime when a host is started, nothing (or the end, for a key read) when not.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstdlib>

#include "host/run/run.h"

#include "screen/screen.h"
#include "sys/sys.h"

namespace tesseline {

// With no host started these cost nothing and show nothing.
void host_video_service(int function, int cells)
{
    if (run_started())
        run_video_service(function, cells);
}

void host_retrace_wait()
{
    if (run_started())
        run_retrace_wait();
}

void host_display_switched(bool on)
{
    if (run_started())
        run_display_switched(on);
}

// A key read or a look for a key with no host: there is no keyboard, and a
// program that waits or polls for one would wait for ever.  The message
// names the call that was missing, for the programmer who meets it first.
static void need_keyboard(const char* what)
{
    if (run_started())
        return;
    std::fprintf(stderr,
                 "%s: %s, but no host is started: there is no keyboard (tesseline::host_start in "
                 "<tesseline/host.h> starts one)\n",
                 host_program_name().c_str(), what);
    std::exit(1);
}

int host_read_key()
{
    need_keyboard("a key was read");
    return run_read_key();
}

bool host_key_waiting()
{
    need_keyboard("a key was looked for");
    return run_key_waiting();
}

int host_read_key_within(int milliseconds)
{
    need_keyboard("a key was read");
    return run_read_key_within(milliseconds);
}

// The console's teletype: the character goes into the cell at the cursor,
// which keeps its attribute; carriage return, line feed, backspace and bell act.
void host_console_char(std::uint8_t ch)
{
    std::uint8_t* page = video_page();
    int row, col;
    read_cursor(row, col);
    const auto line_feed = [&] {
        if (row < screen_rows - 1) {
            ++row;
            return;
        }
        // The new bottom row takes the attribute of the cell at the cursor
        // (a cursor below the screen has none: then the plain one).
        const std::uint8_t attribute =
            row < screen_rows ? page[(row * screen_cols + col % screen_cols) * 2 + 1] : std::uint8_t{0x07};
        video_scroll_up(1, attribute, 0, 0, screen_rows - 1, screen_cols - 1);
    };
    switch (ch) {
    case '\r': col = 0; break;
    case '\n': col = 0; line_feed(); break;  // out as carriage return, then line feed
    case '\b': if (col > 0) --col; break;
    case 0x07: break;                         // the bell makes no sound here
    default:
        if (row < screen_rows && col < screen_cols)
            page[(row * screen_cols + col) * 2] = ch;
        if (++col >= screen_cols) {
            col = 0;
            line_feed();
        }
    }
    write_cursor(row, col);
}

} // namespace tesseline
