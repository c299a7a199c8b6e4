// prim/output.cpp -- the current colour, the cursor, single characters, bars
// and rectangle scrolls, all through the video services.
// SPDX-License-Identifier: MIT

#include "prim/prim.h"
#include "screen/screen.h"

namespace tesseline {

std::int16_t current_color = 7;

void reset_primitives() { current_color = 7; }

// The attribute every write and blank uses: the low byte of current_color.
static std::uint8_t attribute() { return static_cast<std::uint8_t>(current_color & 0xFF); }

// 1-based positions become 0-based on their low 8 bits, unchecked.
static std::uint8_t zero_based(std::int16_t position) { return static_cast<std::uint8_t>(position - 1); }

void color(std::int16_t fg, std::int16_t bg)
{
    // 16-bit arithmetic with no masking: fg of 16 or more carries into the
    // background bits, bg of 16 or more reaches only bits the screen never uses.
    current_color = static_cast<std::int16_t>((bg << 4) + fg);
}

std::int16_t locate(std::int16_t row, std::int16_t col)
{
    video_set_cursor(zero_based(row), zero_based(col));
    return 0;
}

std::int16_t place(std::int16_t ch)
{
    video_write_char(static_cast<std::uint8_t>(ch), attribute(), 1);
    std::uint8_t r, c;
    video_read_cursor(r, c);
    if (c < screen_cols - 1)
        video_set_cursor(r, static_cast<std::uint8_t>(c + 1));
    else if (r < screen_rows - 1)
        video_set_cursor(static_cast<std::uint8_t>(r + 1), 0);
    // On the bottom-right cell the cursor stays: nothing scrolls.
    return 0;
}

std::int16_t v_bar(std::int16_t count, std::int16_t ch)
{
    std::uint8_t r, c;
    video_read_cursor(r, c);
    // The cursor is left on the last cell, not below it: a box's corner goes
    // over that cell next.
    for (std::int16_t k = 0; k < count; ++k) {
        video_set_cursor(static_cast<std::uint8_t>(r + k), c);
        video_write_char(static_cast<std::uint8_t>(ch), attribute(), 1);
    }
    return 0;
}

std::int16_t h_bar(std::int16_t count, std::int16_t ch)
{
    // One write for the whole bar; the adapter takes the count unsigned.
    video_write_char(static_cast<std::uint8_t>(ch), attribute(), static_cast<std::uint16_t>(count));
    std::uint8_t r, c;
    video_read_cursor(r, c);
    // Just after the bar, on 8 bits, with no wrap: column 81 after a bar
    // ending in column 80.  A box's corner goes there next.
    video_set_cursor(r, static_cast<std::uint8_t>(c + count));
    return 0;
}

std::int16_t scroll(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t lines,
                    std::int16_t direction)
{
    // The direction picks the video function (up or down); any other value
    // would reach an unrelated service, so it does nothing.
    const auto n = static_cast<std::uint8_t>(lines);
    if (direction == 0)
        video_scroll_up(n, attribute(), zero_based(top), zero_based(left), zero_based(bottom), zero_based(right));
    else if (direction == 1)
        video_scroll_down(n, attribute(), zero_based(top), zero_based(left), zero_based(bottom), zero_based(right));
    return 0;
}

} // namespace tesseline
