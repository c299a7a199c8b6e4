// win/table.cpp -- the window table and the two globals that go with it.

#include "sys/sys.h"
#include "win/win.h"

namespace tesseline {

window_slot window_table[max_windows];
std::int16_t top_window = -1;
std::int16_t open_count = 0;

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

} // namespace tesseline
