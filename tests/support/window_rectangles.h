// tests/support/window_rectangles.h -- where the open windows lie, for the
// checks (the tests' and the fuzzers') that a window call drew only where a
// window was open before it or is open after it.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <tesseline/screen.h>

#include "win/win.h"

namespace tesseline::testing {

struct rectangle {
    int top, left, bottom, right;
};

// The rectangles of the open windows, frames included, in table order.
inline std::vector<rectangle> open_rectangles()
{
    std::vector<rectangle> found;
    for (const window_slot& s : window_table)
        if (s.in_use == 1)
            found.push_back({s.top_row, s.left_col, s.bottom_row, s.right_col});
    return found;
}

// A window row or column of 0 or less is used as given, and may put a
// window's cursor above or left of its frame: printing there writes outside
// the window, as it was told.
inline bool a_cursor_lies_outside()
{
    for (const window_slot& s : window_table)
        if (s.in_use == 1 && (s.cursor_row < 0 || s.cursor_col < 0))
            return true;
    return false;
}

// The first cell (row and column, 1-based) outside every window of
// open_before and of the table now whose two bytes differ between before
// (the page's bytes before the call) and the page now; {0, 0} when none.
inline std::pair<int, int> cell_changed_outside_windows(const std::string& before,
                                                        const std::vector<rectangle>& open_before)
{
    std::vector<rectangle> either = open_before;
    for (const rectangle& r : open_rectangles())
        either.push_back(r);
    const std::uint8_t* page = video_page();
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            bool covered = false;
            for (const rectangle& r : either)
                covered = covered || (row >= r.top && row <= r.bottom && col >= r.left && col <= r.right);
            const std::size_t at = static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2);
            if (!covered && std::memcmp(page + at, before.data() + at, 2) != 0)
                return {row, col};
        }
    return {0, 0};
}

} // namespace tesseline::testing
