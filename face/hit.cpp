// face/hit.cpp -- the window under a cell of the screen and the part of it
// there, and a window handle's hit test and drag: what a program that takes
// clicks is made of.
// SPDX-License-Identifier: MIT

#include <algorithm>

#include "face/face.h"
#include "win/win.h"

namespace tesseline::face {

static std::int16_t narrow(int value) { return static_cast<std::int16_t>(value); }

// ---- Windows under a cell -------------------------------------------------------------

static window_part part_of(std::int16_t part)
{
    switch (part) {
    case window_inside: return window_part::inside;
    case window_frame: return window_part::frame;
    case window_top_edge: return window_part::top_edge;
    default: return window_part::none;
    }
}

window_hit window_at(int row, int col) noexcept
{
    if (!fits_16_bits(row) || !fits_16_bits(col))
        return {};
    std::int16_t part = 0;
    const std::int16_t id = tesseline::window_at(narrow(row), narrow(col), &part);
    if (id < 0)
        return {};
    return {id, part_of(part)};
}

window_part text_window::part_at(int row, int col) const noexcept
{
    if (!is_open())
        return window_part::none;
    const window_hit hit = window_at(row, col);
    return hit.id == id_ ? hit.part : window_part::none;
}

// Rows and columns in turn, so a long drag slides on the diagonal rather
// than along two sides of it.  A window moves at most 24 rows or 79 columns,
// so a larger ask is cut to that first: it ends at the edge all the same,
// without thousands of refused moves.
bool text_window::drag(int rows, int cols) noexcept
{
    if (!is_open())
        return false;
    int rows_left = std::clamp(rows, -25, 25);
    int cols_left = std::clamp(cols, -80, 80);
    bool whole = rows_left == rows && cols_left == cols;
    if (rows == 0 && cols == 0)
        return activate();
    while (rows_left != 0 || cols_left != 0) {
        if (rows_left != 0) {
            if (move(rows_left > 0 ? direction::down : direction::up))
                rows_left += rows_left > 0 ? -1 : 1;
            else {
                rows_left = 0;
                whole = false;
            }
        }
        if (cols_left != 0) {
            if (move(cols_left > 0 ? direction::right : direction::left))
                cols_left += cols_left > 0 ? -1 : 1;
            else {
                cols_left = 0;
                whole = false;
            }
        }
    }
    return whole && is_open();
}

} // namespace tesseline::face
