// sys/console.cpp -- the key reads without echo, carried out by the host, and the
// console character output, the teletype that writes into the page itself.
// SPDX-License-Identifier: MIT

#include <tesseline/screen.h>

#include "sys/sys.h"

namespace tesseline {

std::int16_t read_key() { return static_cast<std::int16_t>(host_read_key() & 0xFF); }

bool key_waiting() { return host_key_waiting(); }

std::int16_t read_key_within(int milliseconds)
{
    const int code = host_read_key_within(milliseconds < 0 ? 0 : milliseconds);
    return static_cast<std::int16_t>(code < 0 ? -1 : code & 0xFF);
}

// ---- The console's teletype ---------------------------------------------------------
// The character and the cursor go straight into the page, costing no adapter
// time; only the scroll at the bottom is a video service.

// To the next row, the screen moving up a line when the cursor is on the last.
static void line_feed(const std::uint8_t* page, int& row, int col)
{
    if (row < screen_rows - 1) {
        ++row;
        return;
    }
    // The new bottom row takes the attribute of the cell at the cursor (a
    // cursor below the screen has none: then the plain one).
    const std::uint8_t attribute =
        row < screen_rows ? page[(row * screen_cols + col % screen_cols) * 2 + 1] : std::uint8_t{0x07};
    video_scroll_up(1, attribute, 0, 0, screen_rows - 1, screen_cols - 1);
}

std::int16_t console_out(std::int16_t ch)
{
    std::uint8_t* page = video_page();
    int row, col;
    read_cursor(row, col);
    switch (static_cast<std::uint8_t>(ch)) {
    case '\r': col = 0; break;
    case '\n':
        col = 0;
        line_feed(page, row, col);
        break; // out as carriage return, then line feed
    case '\b':
        if (col > 0)
            --col;
        break;
    case 0x07: break; // the bell makes no sound here
    default:
        if (row < screen_rows && col < screen_cols)
            page[(row * screen_cols + col) * 2] = static_cast<std::uint8_t>(ch);
        if (++col >= screen_cols) {
            col = 0;
            line_feed(page, row, col);
        }
    }
    write_cursor(row, col);
    return ch;
}

} // namespace tesseline
