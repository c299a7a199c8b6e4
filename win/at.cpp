// win/at.cpp -- which window lies at a cell of the screen, and on which of
// its parts: what a click asks before it raises, drags or closes.
// SPDX-License-Identifier: MIT

#include "win/win.h"

namespace tesseline {

// Walks the stacking order from the top down, so the first window whose
// rectangle holds the cell is the one the user sees there.  The table itself
// is only read: the screen, the order and current_color stay as they are.
std::int16_t window_at(std::int16_t row, std::int16_t col, std::int16_t* part)
{
    std::int16_t found = -1;
    std::int16_t where = 0;
    // With no window open the links are stale; top_window is -1 then anyway,
    // but the count says it without trusting them.
    if (open_count > 0)
        for (std::int16_t id = top_window; id != -1; id = window_table[id].below) {
            const window_slot& slot = window_table[id];
            if (row < slot.top_row || row > slot.bottom_row || col < slot.left_col || col > slot.right_col)
                continue;
            found = id;
            // The top row wins over the sides: its corners are where a drag
            // by the top edge most often starts.
            if (row == slot.top_row)
                where = window_top_edge;
            else if (row == slot.bottom_row || col == slot.left_col || col == slot.right_col)
                where = window_frame;
            else
                where = window_inside;
            break;
        }
    if (part != nullptr)
        *part = where;
    return found;
}

} // namespace tesseline
