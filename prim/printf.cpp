// prim/printf.cpp -- the colour formatted print straight to the screen, and
// the whole-screen clear built on it.
// SPDX-License-Identifier: MIT

#include <cstdarg>

#include "prim/prim.h"
#include "screen/screen.h"
#include "sys/sys.h"

namespace tesseline {

char print_buffer[print_buffer_size];

// The whole screen moves up one line, the new bottom row blank in attribute.
static void scroll_screen(std::uint8_t lines, std::uint8_t attribute)
{
    video_scroll_up(lines, attribute, 0, 0, screen_rows - 1, screen_cols - 1);
}

std::int16_t printf(const char* format, ...)
{
    // Formatted with a bound: text past the 499th character is not shown,
    // but the result still counts it.
    std::va_list arguments;
    va_start(arguments, format);
    const int count = format_text(print_buffer, sizeof print_buffer, format, arguments);
    va_end(arguments);

    const auto a = static_cast<std::uint8_t>(current_color & 0xFF);
    std::uint8_t row, col;
    video_read_cursor(row, col);
    int r = row, c = col;

    const auto new_line = [&] {
        c = 0;
        if (r < screen_rows - 1)
            ++r;
        else
            scroll_screen(1, a);
    };

    for (const char* p = count < 0 ? "" : print_buffer;; ++p) {
        // The cursor always shows where the next character goes, the NUL's too.
        video_set_cursor(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c));
        const auto ch = static_cast<std::uint8_t>(*p);
        if (ch == '\n') {
            new_line();
        } else if (ch == '\r') {
            c = 0;
        } else if (ch == '\b' && c > 0) {
            --c; // nothing is erased; in column 1 it is shown as a glyph below
        } else if (ch == '\f') {
            scroll_screen(0, a);
            r = 0;
            c = 0;
        } else if (ch == '\t') {
            // Eight columns on from wherever the cursor is; never into the
            // last column.
            c += 8;
            if (c >= screen_cols - 1)
                new_line();
        } else if (ch == 0) {
            break;
        } else {
            video_write_char(ch, a, 1);
            if (c < screen_cols - 1)
                ++c;
            else
                new_line();
        }
    }
    return static_cast<std::int16_t>(count);
}

void cls() { printf("\f"); }

} // namespace tesseline
