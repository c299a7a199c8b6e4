// win/win.h -- the window table, the stacking order and the steps every
// window operation is made of.
#pragma once

#include <cstdint>

#include <tesseline/tesseline.h>

namespace tesseline {

constexpr std::int16_t max_windows = 255;
constexpr std::int16_t scratch_size = 4000;

// One open window, or a free slot whose other fields are stale.
struct window_slot {
    std::int16_t in_use;
    std::int16_t top_row;      // the frame's edges, 1-based, inclusive
    std::int16_t left_col;
    std::int16_t bottom_row;
    std::int16_t right_col;
    std::int16_t below;        // the window beneath in the stacking order, -1 for the bottom
    std::int16_t above;        // the window on top of this one, -1 for the top
    std::int16_t attribute;    // frame and text colour
    std::int16_t cursor_row;   // relative to the frame: 1,1 is the first inside cell
    std::int16_t cursor_col;
    std::uint8_t* saved_cells; // what lies under the window, rows x cols x 2 bytes
};

extern window_slot window_table[max_windows];
extern std::int16_t top_window;  // -1 when no window is open
extern std::int16_t open_count;

// Every window forgotten and its save buffer released, as at program start.
void reset_windows();

} // namespace tesseline
