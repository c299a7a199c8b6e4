// win/open.cpp -- opening and closing windows, and placing the cursor in one.
// SPDX-License-Identifier: MIT

#include "prim/prim.h"
#include "sys/sys.h"
#include "win/win.h"

namespace tesseline {

// A rectangle that can carry the frames: on the screen, at least two rows and
// two columns.
static bool fits_on_screen(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right)
{
    return top >= 1 && left >= 1 && bottom <= 25 && right <= 80 && bottom > top && right > left;
}

// Opens a window on the rectangle in the current colour, on top of the pile,
// with what lies under it saved and the covered top window's frame turned
// single-line; the cursor goes to its first inside cell.  Returns the new id,
// or -1 (nothing changed or drawn) for a full table, a rectangle that is not
// on the screen or is less than two rows or two columns, or a save buffer
// that cannot be had.
std::int16_t open_window(std::int16_t top_row, std::int16_t left_col, std::int16_t bottom_row, std::int16_t right_col)
{
    const std::int16_t entry_color = current_color;
    if (!fits_on_screen(top_row, left_col, bottom_row, right_col))
        return -1;
    const std::int16_t id = find_free_slot();
    if (id == -1)
        return -1;
    const std::int16_t rows = static_cast<std::int16_t>(bottom_row - top_row + 1);
    const std::int16_t cols = static_cast<std::int16_t>(right_col - left_col + 1);
    auto* buffer = static_cast<std::uint8_t*>(allocate(static_cast<std::size_t>(rows * cols * 2)));
    if (buffer == nullptr)
        return -1;
    // Up to here nothing has been changed or drawn.

    window_slot& slot = window_table[id];
    slot.attribute = current_color;
    slot.cursor_row = 1;
    slot.cursor_col = 1;
    slot.top_row = top_row;
    slot.left_col = left_col;
    slot.bottom_row = bottom_row;
    slot.right_col = right_col;
    slot.in_use = 1;
    // A handle still holding this id from an earlier window sees the new
    // generation and knows the window is not its own.
    ++window_generation[id];
    slot.above = -1;
    slot.below = top_window;
    slot.saved_cells = buffer;

    // The covered window's frame turns single-line before the cells under the
    // new window are saved, so that the save buffer holds the frame a covered
    // window has, and puts it back that way on close.
    if (top_window != -1) {
        redraw_frame(top_window, false);
        color(static_cast<std::int16_t>(slot.attribute % 16), static_cast<std::int16_t>(slot.attribute / 16));
        window_table[top_window].above = id;
    }
    top_window = id;

    display_off();
    save_restore(top_row, left_col, bottom_row, right_col, buffer, 0);
    display_on();
    ++open_count;

    // The exploding box is seen: the display stays on while it grows.
    window(top_row, left_col, bottom_row, right_col);
    locate_in_window(id, 1, 1);
    current_color = entry_color;
    return id;
}

// Closes window id and puts back what lay under it; the windows above keep
// their contents and order, the top one ends double-line, the cursor at its
// cursor (row 1, column 1 when none is left).  Returns 0, or -1 with nothing
// changed or drawn when id names no open window or the scratch screen cannot
// be had.
std::int16_t close_window(std::int16_t id)
{
    if (open_count == 0 || !is_open_window(id))
        return -1;
    const std::int16_t entry_color = current_color;
    // The scratch screen is had before anything is drawn, so that a close that
    // cannot have it changes nothing at all.
    auto* scratch = static_cast<std::uint8_t*>(allocate(scratch_size));
    if (scratch == nullptr)
        return -1;

    // The top window's frame goes single-line whichever window closes, the top
    // one included: the windows peeled off then carry the frame a covered
    // window has, and the new top gets its double frame at the end.
    redraw_frame(top_window, false);
    display_off();

    window_slot& slot = window_table[id];
    peel_down_to(id, scratch);
    save_restore(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col, slot.saved_cells, 1);
    unlink_window(id);
    --open_count;
    slot.in_use = 0;
    release(slot.saved_cells);
    // slot.above is stale now but still names the closed window's upper
    // neighbour, where the re-stacking starts.
    restack_up_from(slot.above, scratch);
    display_on();

    if (open_count != 0)
        redraw_frame(top_window, true);
    if (top_window == -1)
        locate(1, 1);
    else
        locate_in_window(top_window, window_table[top_window].cursor_row, window_table[top_window].cursor_col);
    current_color = entry_color;
    release(scratch);
    return 0;
}

// Brings id to the top and puts the cursor on (row, col) of its inside,
// cut back to the last inside row and column and kept on the screen; stores
// the position in the window.  Returns 0, or -1 with nothing done when id
// names no open window or cannot be brought up.
std::int16_t locate_in_window(std::int16_t id, std::int16_t row, std::int16_t col)
{
    if (!is_open_window(id))
        return -1;
    const std::int16_t entry_color = current_color;
    // A window that could not be brought up is left where it is, and the
    // cursor with it.
    if (activate(id) != 0)
        return -1;
    window_slot& slot = window_table[id];
    // Added in full, not in 16 bits: a row or column near 32767 would wrap
    // to a small number and put the cursor above or left of the window.
    int r = slot.top_row + row;
    int c = slot.left_col + col;
    // Only the bottom and right are bounded: row 0 is the frame's top edge and
    // column 0 its left edge, on purpose.  Below those the position would be
    // off the screen, which has no such cell: it stops at row 1 and column 1.
    if (r >= slot.bottom_row)
        r = slot.bottom_row - 1;
    if (c >= slot.right_col)
        c = slot.right_col - 1;
    if (r < 1)
        r = 1;
    if (c < 1)
        c = 1;
    locate(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
    slot.cursor_row = static_cast<std::int16_t>(r - slot.top_row);
    slot.cursor_col = static_cast<std::int16_t>(c - slot.left_col);
    current_color = entry_color;
    return 0;
}

void locate_window(std::int16_t id, std::int16_t row, std::int16_t col) { locate_in_window(id, row, col); }

} // namespace tesseline
