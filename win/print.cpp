// win/print.cpp -- printing text in a window as on a small screen of its own:
// tab, line feed, form feed and carriage return act, every other byte is a glyph.
// SPDX-License-Identifier: MIT

#include "prim/prim.h"
#include "win/win.h"

namespace tesseline {

// The inside's last column and last row, seen from the window's cursor.
static bool in_last_column(const window_slot& slot) { return slot.left_col + slot.cursor_col + 1 == slot.right_col; }
static bool on_last_row(const window_slot& slot) { return slot.top_row + slot.cursor_row + 1 == slot.bottom_row; }

// Brings id to the top and prints text at the window's cursor in its colour;
// the window's cursor and the hardware cursor end after the text.  A bad id,
// or a window that cannot be brought up, prints nothing.
void print_window(std::int16_t id, const char* text)
{
    if (!is_open_window(id) || text == nullptr)
        return;
    const std::int16_t entry_color = current_color;
    window_slot& slot = window_table[id];
    color(static_cast<std::int16_t>(slot.attribute % 16), static_cast<std::int16_t>(slot.attribute / 16));

    for (const char* at = text; *at != '\0'; ++at) {
        // The cursor is placed from the window's own before every byte; where
        // place() left the hardware cursor is never used.  The first placing
        // brings the window up; when that cannot be done nothing is printed.
        if (locate_in_window(id, slot.cursor_row, slot.cursor_col) != 0) {
            current_color = entry_color;
            return;
        }
        const auto ch = static_cast<std::uint8_t>(*at);
        switch (ch) {
        case 9:
            // No tab stops: ten columns on when that lands before the last
            // inside column, else back to column 1 of the same row, with no
            // line feed.  The cells passed over keep what they held.
            if (slot.left_col + slot.cursor_col + 11 < slot.right_col)
                slot.cursor_col = static_cast<std::int16_t>(slot.cursor_col + 10);
            else
                slot.cursor_col = 1;
            break;
        case 10:
            // A line feed is a carriage return as well.
            slot.cursor_col = 1;
            if (on_last_row(slot))
                scroll_in_window(id, 1, 0);
            else
                ++slot.cursor_row;
            break;
        case 12: cls_window(id); break;
        case 13: slot.cursor_col = 1; break;
        default:
            // Every other code is a glyph, control codes included.  The wrap
            // and the scroll happen at once, not when the next byte comes.
            place(ch);
            if (!in_last_column(slot)) {
                ++slot.cursor_col;
            } else if (!on_last_row(slot)) {
                ++slot.cursor_row;
                slot.cursor_col = 1;
            } else {
                slot.cursor_col = 1;
                scroll_in_window(id, 1, 0);
            }
            break;
        }
    }
    locate_in_window(id, slot.cursor_row, slot.cursor_col);
    current_color = entry_color;
}

} // namespace tesseline
