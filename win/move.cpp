// win/move.cpp -- moving a window one row or one column, frame and contents
// together, with what it uncovers put back.
// SPDX-License-Identifier: MIT

#include "prim/prim.h"
#include "sys/sys.h"
#include "win/win.h"

namespace tesseline {

// Brings id to the top and moves it one row or column (1 up, 2 right, 3 down,
// 4 left) unless that edge touches the screen's; the cells uncovered show what
// lay there.  A bad id, or a buffer or activation that cannot be had, changes
// nothing.
void move_window(std::int16_t id, std::int16_t direction)
{
    if (!is_open_window(id))
        return;
    const std::int16_t entry_color = current_color;
    window_slot& slot = window_table[id];
    // The buffer for the window's own picture is had before the window is
    // brought up, so that a move that cannot have it leaves even the stacking
    // order alone.  The move keeps rows and cols, so it fits both places.
    auto* picture = static_cast<std::uint8_t*>(allocate(static_cast<std::size_t>(window_bytes(slot))));
    if (picture == nullptr)
        return;
    if (activate(id) != 0) {
        release(picture);
        return;
    }

    // All four copies run whatever the direction: a refused move takes the
    // window off and puts it back at the same place.
    display_off();
    save_restore(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col, picture, 0);
    // The old place is put back before the new one is saved, so that the cells
    // the two places share are saved as what really lies under the window.
    save_restore(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col, slot.saved_cells, 1);
    switch (direction) {
    case 1:
        if (slot.top_row > 1) {
            --slot.top_row;
            --slot.bottom_row;
        }
        break;
    case 2:
        if (slot.right_col < 80) {
            ++slot.left_col;
            ++slot.right_col;
        }
        break;
    case 3:
        if (slot.bottom_row < 25) {
            ++slot.top_row;
            ++slot.bottom_row;
        }
        break;
    case 4:
        if (slot.left_col > 1) {
            --slot.left_col;
            --slot.right_col;
        }
        break;
    default: break;
    }
    save_restore(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col, slot.saved_cells, 0);
    save_restore(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col, picture, 1);
    display_on();

    locate_in_window(id, slot.cursor_row, slot.cursor_col);
    current_color = entry_color;
    release(picture);
}

} // namespace tesseline
