// tests/win/window_checks.h -- what the window tests share: a snapshot of every
// piece of state a window operation may change, the link and count invariants,
// and readers for frames on the page.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

#include "sys/sys.h"
#include "tests/support/fixture.h"
#include "win/win.h"

namespace tesseline::testing {

// Everything a window operation could touch.  Two snapshots compare equal
// exactly when nothing changed.
struct machine_snapshot {
    std::string page;
    std::pair<int, int> cursor;
    std::int16_t color;
    std::int16_t top;
    std::int16_t count;
    std::vector<std::int16_t> fields; // the ten numbers of every open slot
    std::vector<std::string> saved;   // every open slot's save buffer
    bool display_on;
    int live;

    bool operator==(const machine_snapshot&) const = default;
};

// A failure shows the small fields whole and the page and buffers as hashes.
inline void PrintTo(const machine_snapshot& m, std::ostream* out)
{
    const auto hash = [](const std::string& bytes) { return std::hash<std::string>{}(bytes) % 1000000; };
    *out << "{cursor " << m.cursor.first << "," << m.cursor.second << " color " << m.color << " top " << m.top
         << " count " << m.count << " display " << m.display_on << " live " << m.live << " page #" << hash(m.page)
         << " slots";
    for (std::int16_t f : m.fields)
        *out << ' ' << f;
    *out << " buffers";
    for (const std::string& b : m.saved)
        *out << " #" << hash(b);
    *out << '}';
}

inline std::string saved_bytes(std::int16_t id)
{
    const window_slot& s = window_table[id];
    return std::string(reinterpret_cast<const char*>(s.saved_cells), static_cast<std::size_t>(window_bytes(s)));
}

inline machine_snapshot take_snapshot()
{
    machine_snapshot m{page_bytes_now(), cursor_1based(),   current_color, top_window, open_count, {}, {},
                       display_is_on(),  live_allocations()};
    for (std::int16_t id = 0; id < max_windows; ++id) {
        const window_slot& s = window_table[id];
        if (s.in_use != 1)
            continue;
        m.fields.insert(m.fields.end(), {id, s.top_row, s.left_col, s.bottom_row, s.right_col, s.below, s.above,
                                         s.attribute, s.cursor_row, s.cursor_col});
        m.saved.push_back(saved_bytes(id));
    }
    return m;
}

// The stacking order from the bottom up, read through the below links.
inline std::vector<int> stacking_order()
{
    std::vector<int> down;
    for (int id = top_window; id != -1 && down.size() <= static_cast<std::size_t>(max_windows);
         id = window_table[id].below)
        down.push_back(id);
    return {down.rbegin(), down.rend()};
}

// Counts and links both ways (the table's own invariants).
inline void expect_links_and_counts()
{
    int in_use = 0;
    for (const window_slot& s : window_table)
        in_use += s.in_use == 1;
    EXPECT_EQ(open_count, in_use);
    EXPECT_EQ(top_window == -1, open_count == 0);
    const std::vector<int> order = stacking_order();
    ASSERT_EQ(static_cast<int>(order.size()), open_count) << "the below chain does not visit every open window once";
    if (order.empty())
        return;
    EXPECT_EQ(window_table[order.front()].below, -1);
    EXPECT_EQ(window_table[order.back()].above, -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(window_table[order[i]].in_use, 1);
        if (i + 1 < order.size()) {
            EXPECT_EQ(window_table[order[i]].above, order[i + 1]) << "window " << order[i];
        }
    }
}

// The frame glyph a box of the given style has at (r, c) of a rows x cols
// rectangle, 0-based; 0 for an inside cell.
inline std::uint8_t frame_glyph(bool double_line, int r, int c, int rows, int cols)
{
    const bool top = r == 0, bottom = r == rows - 1, left = c == 0, right = c == cols - 1;
    if (top && left)
        return double_line ? 0xC9 : 0xDA;
    if (top && right)
        return double_line ? 0xBB : 0xBF;
    if (bottom && left)
        return double_line ? 0xC8 : 0xC0;
    if (bottom && right)
        return double_line ? 0xBC : 0xD9;
    if (top || bottom)
        return double_line ? 0xCD : 0xC4;
    if (left || right)
        return double_line ? 0xBA : 0xB3;
    return 0;
}

// true when the page shows a whole frame of that style in that attribute on
// the rectangle.
inline bool page_has_frame(int top, int left, int bottom, int right, bool double_line, std::uint8_t attribute)
{
    const int rows = bottom - top + 1, cols = right - left + 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const std::uint8_t glyph = frame_glyph(double_line, r, c, rows, cols);
            if (glyph != 0 && (char_at(top + r, left + c) != glyph || attr_at(top + r, left + c) != attribute))
                return false;
        }
    return true;
}

} // namespace tesseline::testing
