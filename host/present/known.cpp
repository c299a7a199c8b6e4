// host/present/known.cpp -- what the presenter knows of the terminal, and starting
// afresh: forgetting it, a new size, the clear that begins a whole picture (the
// cells around the page blank in black), the looks carried along with the band.
// SPDX-License-Identifier: MIT

#include <cstdint>
#include <cstring>
#include <string>

#include "host/present/looks.h"

namespace tesseline {

// ---- Forgetting ---------------------------------------------------------------------

void presenter_forget(presenter_state& state) { state.known = false; }

void presenter_resize(presenter_state& state, int columns, int rows)
{
    if (state.columns == columns && state.rows == rows)
        return;
    state.columns = columns;
    state.rows = rows;
    state.known = false;
}

// ---- The terminal around the page --------------------------------------------------

// The pen of the blanks around the page: black, as the adapter's screen.
constexpr std::uint32_t surround_pen = 0x07;

// The most cells of a terminal whose blanks around the page are written out
// where it does not erase in colour: those of a 500 x 200 terminal.  Each
// whole picture sends them all, and a terminal may report any size up to
// 65535 x 65535 (4.3 G blanks, gigabytes of memory and of output at every
// repaint); past it the terminal's own erase clears them, in whatever colour
// it erases in.  Counted in 64 bits: the largest size overflows an int.
constexpr long long most_cells_written_out = 500LL * 200;

bool surrounded(const presenter_state& state, const page_view& view)
{
    return state.columns > screen_cols || state.rows > view.rows;
}

// By one clear in black where the terminal erases in colour, or where it is
// too large for its blanks to be written out (it may then erase in its own
// colours); else a clear in its own colours and the blanks around the page
// written out.
void clear_terminal(presenter_state& state, const page_view& view, std::string& out)
{
    const bool around = surrounded(state, view);
    const bool written_out =
        around && !state.style.erase && static_cast<long long>(state.columns) * state.rows <= most_cells_written_out;
    state.cursor_shown = -1;
    if (!around || written_out) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        state.pen = pen_default;
        state.pen_known = true;
    } else {
        seq s;
        s.add("\x1b[H", 3);
        sgr_change(s, 0, false, surround_pen);
        s.add("\x1b[2J", 4);
        out.append(s.bytes, static_cast<std::size_t>(s.length));
        state.pen = surround_pen;
        state.pen_known = true;
    }
    // The cursor stands at the terminal's top left: the page's first cell,
    // unless the page stands away from it.
    const bool at_page = view.top == 0 && view.left == 0;
    state.cursor_row = at_page ? view.first_row : -1;
    state.cursor_col = at_page ? 0 : -1;
    if (!written_out)
        return;
    seq s;
    sgr_change(s, state.pen, state.pen_known, surround_pen);
    out.append(s.bytes, static_cast<std::size_t>(s.length));
    state.pen = surround_pen;
    auto blanks = [&](int row, int col, int count) {
        if (count <= 0)
            return;
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
        out.append(static_cast<std::size_t>(count), ' ');
    };
    const int right = view.left + screen_cols;
    for (int r = 0; r < state.rows; ++r) {
        if (r < view.top || r >= view.top + view.rows) {
            blanks(r, 0, state.columns);
        } else {
            blanks(r, 0, view.left);
            blanks(r, right, state.columns - right);
        }
    }
    state.cursor_row = -1;
    state.cursor_col = -1;
}

// Each terminal row keeps what it shows, which is now the look of another
// page row.
void move_band(presenter_state& state, const page_view& from, const page_view& to)
{
    std::uint32_t moved[screen_rows * screen_cols];
    for (int r = 0; r < screen_rows; ++r) {
        const int was = r - to.first_row + from.first_row;
        std::uint32_t* row = moved + r * screen_cols;
        if (was >= from.first_row && was < from.first_row + from.rows)
            std::memcpy(row, state.looks + was * screen_cols, sizeof(std::uint32_t) * screen_cols);
        else
            for (int c = 0; c < screen_cols; ++c)
                row[c] = unknown_look;
    }
    std::memcpy(state.looks, moved, sizeof moved);
    // The cursor's place in page rows changed with the band.
    state.cursor_row = -1;
    state.cursor_col = -1;
}

} // namespace tesseline
