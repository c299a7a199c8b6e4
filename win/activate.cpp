// win/activate.cpp -- bringing a covered window to the top of the pile.
// SPDX-License-Identifier: MIT

#include "prim/prim.h"
#include "sys/sys.h"
#include "win/win.h"

namespace tesseline {

// Lifts the windows above id off the screen, takes id out from among them,
// puts them back and shows id on top with the double frame, the cursor at its
// cursor.  Returns 0 when id is on top afterwards (a window already there is
// not touched, nor the cursor), -1 when id names no open window or the
// scratch screen cannot be had (nothing is changed then).
std::int16_t activate(std::int16_t id)
{
    const std::int16_t entry_color = current_color;
    if (open_count == 0 || !is_open_window(id))
        return -1;
    // Already on top: nothing drawn, the cursor left wherever it stands.
    if (open_count == 1 || id == top_window)
        return 0;
    // Had before the display goes off, so that an activation that cannot have
    // its scratch screen changes nothing and never leaves the display blank.
    auto* scratch = static_cast<std::uint8_t*>(allocate(scratch_size));
    if (scratch == nullptr)
        return -1;

    const std::int16_t old_top = top_window;
    window_slot& slot = window_table[id];
    display_off();
    // Lift off the windows above id, then id itself: its own image, with the
    // single-line frame it has while covered, goes into its save buffer.
    peel_down_to(id, scratch);
    exchange_cells(id, scratch);
    unlink_window(id);
    // id's own above still names its old upper neighbour: the windows that
    // covered it go back from there, now without it.
    restack_up_from(slot.above, scratch);
    redraw_frame(old_top, false);

    // id goes on top.  The display comes back before the last copy: that copy
    // only fills id's save buffer and touches no cell the user can see.
    save_restore(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col, scratch, 0);
    save_restore(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col, slot.saved_cells, 1);
    display_on();
    copy_bytes(scratch, slot.saved_cells, window_bytes(slot));
    link_on_top(id);

    redraw_frame(id, true);
    current_color = entry_color;
    // id is on top now, so this only places the cursor: its own activation
    // returns at once.
    locate_in_window(id, slot.cursor_row, slot.cursor_col);
    release(scratch);
    return 0;
}

} // namespace tesseline
