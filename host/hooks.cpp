// host/hooks.cpp -- the calls the library makes into the host: handed to the
// runtime when a host is started, nothing (or the end, for a key read) when not.

#include <cstdio>
#include <cstdlib>

#include "host/host.h"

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

int host_read_key()
{
    if (!run_started()) {
        std::fprintf(stderr, "%s: a key was read, but no host is started: there is no keyboard\n",
                     host_program_name().c_str());
        std::exit(1);
    }
    return run_read_key();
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
