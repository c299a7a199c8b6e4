// win/win.h -- the window table, the stacking order and the steps every
// window operation is made of.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <tesseline/tesseline.h>

namespace tesseline {

constexpr std::int16_t max_windows = 255;
constexpr std::int16_t scratch_size = 4000;

// One open window, or a free slot whose other fields are stale.
struct window_slot {
    std::int16_t in_use;
    std::int16_t top_row; // the frame's edges, 1-based, inclusive
    std::int16_t left_col;
    std::int16_t bottom_row;
    std::int16_t right_col;
    std::int16_t below;      // the window beneath in the stacking order, -1 for the bottom
    std::int16_t above;      // the window on top of this one, -1 for the top
    std::int16_t attribute;  // frame and text colour
    std::int16_t cursor_row; // relative to the frame: 1,1 is the first inside cell
    std::int16_t cursor_col;
    std::uint8_t* saved_cells; // what lies under the window, rows x cols x 2 bytes
};

extern window_slot window_table[max_windows];
extern std::int16_t top_window; // -1 when no window is open
extern std::int16_t open_count;

// Each slot's generation, bumped every time open_window gives the slot to a
// new window and never set back (not even by reset_windows): an id held with
// the generation it had when its window opened names that same window only
// while the two still match, however often the id has been reused since.
// Only equality means anything; the count wraps after 2^32 openings of one
// slot.  Kept apart from window_slot, whose fields are the table's own.
extern std::uint32_t window_generation[max_windows];

// Every window forgotten and its save buffer released, as at program start.
void reset_windows();

// ---- The steps the operations are made of ----------------------------------------
// None of them checks its id: the public operations do that first.

// true when id is 0 to 254 and its slot holds an open window.  Every public
// operation asks this before it touches the table.
bool is_open_window(std::int16_t id);

// Bytes of the window's rectangle, frame included: rows x cols x 2 (at most 4000).
std::int16_t window_bytes(const window_slot& slot);

// The lowest free slot's id, or -1 when all 255 are in use.  With no window
// open the whole table is first marked free.
std::int16_t find_free_slot();

// Take open window id out of the stacking order.  Its own below and above are
// left as they were, so the caller can still follow them.
void unlink_window(std::int16_t id);

// Put window id, not linked at the moment, on top of the order.
void link_on_top(std::int16_t id);

// Draw the window's frame over its rectangle in its attribute: double-line
// (box) or single-line (minor_box).  Leaves current_color set to the
// attribute and the hardware cursor on the frame's bottom-right corner.
void redraw_frame(std::int16_t id, bool double_line);

// Swap the window's screen rectangle with its saved_cells, through scratch
// (at least window_bytes long).
void exchange_cells(std::int16_t id, std::uint8_t* scratch);

// exchange_cells on every window from top_window downwards until stop (not
// touched).  The screen then shows stop and the windows below it.
void peel_down_to(std::int16_t stop, std::uint8_t* scratch);

// exchange_cells on start and every window above it, upwards to the top; -1
// does nothing.
void restack_up_from(std::int16_t start, std::uint8_t* scratch);

// locate_window, reporting whether its activation succeeded (0) or not (-1,
// nothing done then).  The operations that build on locate_window stop when
// it fails.
std::int16_t locate_in_window(std::int16_t id, std::int16_t row, std::int16_t col);

// scroll_window, with the same report.
std::int16_t scroll_in_window(std::int16_t id, std::int16_t lines, std::int16_t direction);

} // namespace tesseline
