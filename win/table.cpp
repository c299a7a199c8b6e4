// win/table.cpp -- the window table and the globals that go with it (the top,
// the count, each slot's generation), and the steps on them: the free-slot
// search, unlinking and linking on top, frame redraw, the cell exchange and
// the peel and re-stack walks.
// SPDX-License-Identifier: MIT

#include "prim/prim.h"
#include "sys/sys.h"
#include "win/win.h"

namespace tesseline {

// ---- The state -------------------------------------------------------------------

window_slot window_table[max_windows];
std::int16_t top_window = -1;
std::int16_t open_count = 0;
std::uint32_t window_generation[max_windows];

void reset_windows()
{
    for (window_slot& slot : window_table) {
        if (slot.in_use == 1)
            release(slot.saved_cells);
        slot = window_slot{};
    }
    top_window = -1;
    open_count = 0;
}

bool is_open_window(std::int16_t id) { return id >= 0 && id < max_windows && window_table[id].in_use == 1; }

std::int16_t window_bytes(const window_slot& slot)
{
    const std::int16_t rows = static_cast<std::int16_t>(slot.bottom_row - slot.top_row + 1);
    const std::int16_t cols = static_cast<std::int16_t>(slot.right_col - slot.left_col + 1);
    return static_cast<std::int16_t>(rows * cols * 2);
}

// ---- Slots and the stacking order -----------------------------------------------

std::int16_t find_free_slot()
{
    // With no window open every slot is free, whatever its in_use says.
    if (open_count == 0)
        for (window_slot& slot : window_table)
            slot.in_use = 0;
    for (std::int16_t id = 0; id < max_windows; ++id)
        if (window_table[id].in_use == 0)
            return id;
    return -1;
}

void unlink_window(std::int16_t id)
{
    const window_slot& slot = window_table[id];
    if (id == top_window) {
        if (slot.below != -1)
            window_table[slot.below].above = slot.above;
        top_window = slot.below;
        return;
    }
    if (slot.below != -1)
        window_table[slot.below].above = slot.above;
    window_table[slot.above].below = slot.below;
}

void link_on_top(std::int16_t id)
{
    if (top_window != -1)
        window_table[top_window].above = id;
    window_table[id].below = top_window;
    window_table[id].above = -1;
    top_window = id;
}

// ---- Frames and the cell exchange --------------------------------------------------

void redraw_frame(std::int16_t id, bool double_line)
{
    const window_slot& slot = window_table[id];
    // Signed 16-bit mod and div: color() puts them together again into exactly
    // the attribute word, whatever its value.
    color(static_cast<std::int16_t>(slot.attribute % 16), static_cast<std::int16_t>(slot.attribute / 16));
    if (double_line)
        box(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col);
    else
        minor_box(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col);
}

void exchange_cells(std::int16_t id, std::uint8_t* scratch)
{
    window_slot& slot = window_table[id];
    save_restore(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col, scratch, 0);
    save_restore(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col, slot.saved_cells, 1);
    copy_bytes(scratch, slot.saved_cells, window_bytes(slot));
}

void peel_down_to(std::int16_t stop, std::uint8_t* scratch)
{
    for (std::int16_t id = top_window; id != stop && id != -1; id = window_table[id].below)
        exchange_cells(id, scratch);
}

void restack_up_from(std::int16_t start, std::uint8_t* scratch)
{
    for (std::int16_t id = start; id != -1; id = window_table[id].above)
        exchange_cells(id, scratch);
}

} // namespace tesseline
