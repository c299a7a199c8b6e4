// win/inside.cpp -- a window's colour, and clearing and scrolling its inside.
// SPDX-License-Identifier: MIT

#include "prim/prim.h"
#include "win/win.h"

namespace tesseline {

// Sets the colour of what is written, scrolled in or cleared in window id
// from now on, and of its frame when next drawn.  Nothing else; a bad id
// does nothing.
void color_window(std::int16_t id, std::int16_t fg, std::int16_t bg)
{
    if (!is_open_window(id))
        return;
    // One store, 16-bit and unmasked like color(): only the low byte is ever
    // drawn.  What is on the screen keeps its colours until redrawn.
    window_table[id].attribute = static_cast<std::int16_t>((bg << 4) + fg);
}

// Brings id to the top and scrolls its inside up (0) or down (1) by lines,
// 0 blanking it, in the window's colour; the window's cursor stays.  Returns
// 0, or -1 with nothing done for a bad id or a window that cannot be brought up.
std::int16_t scroll_in_window(std::int16_t id, std::int16_t lines, std::int16_t direction)
{
    if (!is_open_window(id))
        return -1;
    const std::int16_t entry_color = current_color;
    if (activate(id) != 0)
        return -1;
    const window_slot& slot = window_table[id];
    color(static_cast<std::int16_t>(slot.attribute % 16), static_cast<std::int16_t>(slot.attribute / 16));
    // A window only two rows or two columns big has no inside to scroll; the
    // inverted rectangle is never handed on, so nothing outside the frame can
    // be touched whatever the video service would make of it.
    if (slot.bottom_row - slot.top_row >= 2 && slot.right_col - slot.left_col >= 2)
        scroll(static_cast<std::int16_t>(slot.top_row + 1), static_cast<std::int16_t>(slot.left_col + 1),
               static_cast<std::int16_t>(slot.bottom_row - 1), static_cast<std::int16_t>(slot.right_col - 1), lines,
               direction);
    current_color = entry_color;
    return 0;
}

void scroll_window(std::int16_t id, std::int16_t lines, std::int16_t direction)
{
    scroll_in_window(id, lines, direction);
}

// Brings id to the top, blanks its inside and sends its cursor home.
void cls_window(std::int16_t id)
{
    if (scroll_in_window(id, 0, 0) != 0)
        return;
    locate_in_window(id, 1, 1);
}

} // namespace tesseline
