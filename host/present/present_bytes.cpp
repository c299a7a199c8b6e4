// host/present/present_bytes.cpp -- the presenter's sequences: each attribute's pen
// and glyph in the style in force, the SGR between two pens, and the cursor's
// moves in the terminal's rows and columns, with what each costs.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "host/present/looks.h"

namespace tesseline {

// Made from the mode, the style and the view alone: shared by every
// presenter, each of which has them made again for its own when they differ.
style_tables tables;
move_tables move_costs;

// ---- Looks ------------------------------------------------------------------------

// The pen an attribute is shown with.  The colour adapter: foreground bits
// 0-3, background bits 4-6, bit 7 blink (or a bright background).  The
// monochrome adapter knows only normal, intense, underlined (foreground 1),
// reverse (70h) and invisible (00h, 08h, 80h, 88h), shown in grey and white
// on black.
static std::uint32_t attribute_pen(std::uint8_t attribute, bool monochrome, bool blink_as_bright)
{
    std::uint32_t fg, bg, extra = 0;
    if (!monochrome) {
        fg = attribute & 15u;
        bg = (attribute >> 4) & 7u;
    } else if ((attribute & 0x77) == 0x00) {
        return 7u; // invisible: a blank, and bit 7 does not make it blink
    } else if ((attribute & 0x77) == 0x70) {
        fg = 0;
        bg = 7;
    } else {
        fg = (attribute & 8) ? 15u : 7u;
        bg = 0;
        if ((attribute & 7) == 1)
            extra |= pen_underline;
    }
    if (attribute & 0x80) {
        if (blink_as_bright)
            bg += 8;
        else
            extra |= pen_blink;
    }
    return fg | bg << 4 | extra;
}

static bool invisible(std::uint8_t attribute, bool monochrome) { return monochrome && (attribute & 0x77) == 0x00; }

// ---- Tables of the style in force ---------------------------------------------------

// The standard CGA/VGA text palette.
static const std::uint8_t palette_rgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
// The nearest colours of the 256-colour cube and grey ramp, so the palette
// does not depend on the terminal's theme (its first 16 colours would).
static const std::uint8_t palette_256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// The SGR parameters of colour index as a foreground (from_bright: in
// place of a bright one) or a background.
static std::uint8_t colour_param(char* to, bool background, int index, color_depth depth, bool console,
                                 bool from_bright)
{
    int n = 0;
    switch (depth) {
    case color_depth::ansi16: {
        // The terminal's colour order is red in bit 0 and blue in bit 2: the
        // adapter's the other way round.
        const int ansi = (index & 8) | (index & 1) << 2 | (index & 2) | (index & 4) >> 2;
        if (console && !background) {
            // Bold is the bright half, and stays until 22 clears it: only a
            // change of brightness says so.
            const bool bright = (index & 8) != 0;
            n = std::snprintf(to, 20, "%s%d", bright == from_bright ? "" : bright ? "1;" : "22;", 30 + (ansi & 7));
        } else {
            // (The console's bright backgrounds never come here: they are
            // blinking pens by then.)
            n = std::snprintf(to, 20, "%d", (ansi < 8 ? 30 : 90 - 8) + ansi + (background ? 10 : 0));
        }
        break;
    }
    case color_depth::ansi256: n = std::snprintf(to, 20, "%d;5;%d", background ? 48 : 38, palette_256[index]); break;
    case color_depth::truecolor:
        n = std::snprintf(to, 20, "%d;2;%d;%d;%d", background ? 48 : 38, palette_rgb[index][0], palette_rgb[index][1],
                          palette_rgb[index][2]);
        break;
    }
    return static_cast<std::uint8_t>(n);
}

bool same_style(const present_style& a, const present_style& b)
{
    // sync changes only the wrapping, not what a cell looks like.
    return a.depth == b.depth && a.ascii == b.ascii && a.blink_as_bright == b.blink_as_bright && a.erase == b.erase &&
           a.repeat == b.repeat && a.host_blink == b.host_blink && a.console_pens == b.console_pens &&
           a.top_left == b.top_left;
}

void build_tables(bool monochrome, const present_style& style)
{
    if (tables.built && tables.monochrome == monochrome && same_style(tables.style, style))
        return;
    tables.built = true;
    tables.monochrome = monochrome;
    tables.style = style;
    // The console's pens matter only where it is sent its 16 colours.
    const bool console = style.console_pens && style.depth == color_depth::ansi16;
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        tables.pen_of[code] = attribute_pen(c, monochrome, style.blink_as_bright);
        // The console has no bright background but its blink: the two are
        // one pen there.
        if (console && (tables.pen_of[code] & 0x80u) != 0)
            tables.pen_of[code] = (tables.pen_of[code] & ~0x80u) | pen_blink;
        tables.blank_of[code] = invisible(c, monochrome);
        // The host blinks: the pen itself never blinks, and in the off phase
        // the cell shows its background alone (an underline blinks with it).
        tables.hidden_of[code] = style.host_blink && (tables.pen_of[code] & pen_blink) != 0;
        if (style.host_blink)
            tables.pen_of[code] &= ~pen_blink;
        tables.glyph_of[code] = style.ascii ? static_cast<std::uint8_t>(cp437_ascii(c)) : (code == 0 ? 0x20 : c);
        glyph_bytes& g = tables.out_of[code];
        if (style.ascii) {
            g.bytes[0] = static_cast<char>(code);
            g.length = 1;
        } else {
            const char* utf8 = cp437_utf8(c);
            g.length = static_cast<std::uint8_t>(std::strlen(utf8));
            std::memcpy(g.bytes, utf8, g.length);
        }
    }
    for (int i = 0; i < 16; ++i) {
        for (const int from_bright : {0, 1})
            tables.fg_length[from_bright][i] =
                colour_param(tables.fg_param[from_bright][i], false, i, style.depth, console, from_bright != 0);
        tables.bg_length[i] = colour_param(tables.bg_param[i], true, i, style.depth, console, false);
    }
}

// ---- SGR -----------------------------------------------------------------------------

// The SGR that turns pen from into pen to (from_known false: the terminal's
// pen is not known, so it is reset first).  Only the parts that change are
// sent: the colours are always given outright, so a reset is never shorter
// (the console's bold goes with the foreground, as its brightness).
void sgr_change(seq& s, std::uint32_t from, bool from_known, std::uint32_t to)
{
    if (from_known && from == to)
        return;
    s.add("\x1b[", 2);
    bool first = true;
    auto sep = [&] {
        if (!first)
            s.add(';');
        first = false;
    };
    if (!from_known) {
        s.add('0');
        first = false;
        from = pen_default;
    }
    const bool defaults = (from & pen_default) != 0;
    if (defaults || pen_fg(from) != pen_fg(to)) {
        sep();
        s.add(tables.fg_param[pen_bright(from)][pen_fg(to)], tables.fg_length[pen_bright(from)][pen_fg(to)]);
    }
    if (defaults || pen_bg(from) != pen_bg(to)) {
        sep();
        s.add(tables.bg_param[pen_bg(to)], tables.bg_length[pen_bg(to)]);
    }
    if ((from ^ to) & pen_blink) {
        sep();
        s.add((to & pen_blink) ? "5" : "25", (to & pen_blink) ? 1 : 2);
    }
    if ((from ^ to) & pen_underline) {
        sep();
        s.add((to & pen_underline) ? "4" : "24", (to & pen_underline) ? 1 : 2);
    }
    s.add('m');
}

// ---- Where the page stands ----------------------------------------------------------

// The index-th (0-based) of the page rows not in kept.
static int nth_row_not_kept(std::uint32_t kept, int index)
{
    int r = 0;
    for (;; ++r)
        if ((kept >> r & 1u) == 0 && index-- == 0)
            return r;
}

page_view view_of_page(int columns, int rows, bool top_left, int cursor_row, std::uint32_t keep_rows)
{
    page_view view;
    if (columns < screen_cols || rows < least_rows) {
        view.rows = 0;
        return view;
    }
    view.left = top_left ? 0 : (columns - screen_cols) / 2;
    if (rows >= screen_rows) {
        view.top = top_left ? 0 : (rows - screen_rows) / 2;
        return view;
    }
    view.rows = rows;
    std::uint32_t kept = keep_rows & ((1u << screen_rows) - 1);
    if (std::popcount(kept) >= rows)
        kept = 0;
    // The band runs over the rows not kept, and switches a whole band's
    // worth at a time (no farther than the lowest): a cursor on a row it
    // leaves out needs the band that holds it; one on a kept row or off the
    // screen counts as above.  Without rows kept this is the top rows or the
    // lowest: a cursor below the top band needs the lowest.
    const int band = rows - std::popcount(kept), others = screen_rows - std::popcount(kept);
    int start = 0;
    if (cursor_row >= 0 && cursor_row < screen_rows && (kept >> cursor_row & 1u) == 0) {
        const int index = cursor_row - std::popcount(kept & ((1u << cursor_row) - 1));
        start = std::min(index / band * band, others - band);
    }
    view.first_row = nth_row_not_kept(kept, start);
    // The rows kept that the band reaches anyway are kept all the same:
    // the band is then the rows not kept that it takes.
    view.kept = kept;
    return view;
}

std::uint32_t rows_shown(const page_view& view)
{
    if (view.rows == 0)
        return 0;
    std::uint32_t shown = view.kept;
    int band = view.rows - std::popcount(view.kept);
    for (int r = view.first_row; r < screen_rows && band > 0; ++r)
        if ((view.kept >> r & 1u) == 0) {
            shown |= 1u << r;
            --band;
        }
    return shown;
}

bool page_cell_at(const page_view& view, int terminal_row, int terminal_col, int& row, int& col)
{
    const int i = terminal_row - view.top, c = terminal_col - view.left;
    if (view.rows == 0 || i < 0 || i >= view.rows || c < 0 || c >= screen_cols)
        return false;
    if (view.kept == 0) {
        row = view.first_row + i;
    } else {
        // The i-th of the rows shown, which stand in page order.
        std::uint32_t shown = rows_shown(view);
        for (int k = 0; k < i; ++k)
            shown &= shown - 1;
        row = std::countr_zero(shown);
    }
    col = c;
    return true;
}

int terminal_row_of(const page_view& view, int page_row)
{
    if (page_row < 0 || page_row >= screen_rows)
        return -1;
    const std::uint32_t shown = rows_shown(view);
    if ((shown >> page_row & 1u) == 0)
        return -1;
    return view.top + std::popcount(shown & ((1u << page_row) - 1));
}

// ---- Cursor moves ----------------------------------------------------------------

static void keep(move_seq& to, std::uint8_t& length, const seq& s)
{
    std::memcpy(to.bytes, s.bytes, static_cast<std::size_t>(s.length));
    to.length = length = static_cast<std::uint8_t>(s.length);
}

// Down n rows (LFs, or CSI n B) or up (reverse index, or CSI n A).
static void vertical_move(seq& s, int down)
{
    if (down > 0 && down <= 3) {
        for (int i = 0; i < down; ++i)
            s.add('\n');
    } else if (down > 0) {
        s.csi_count(down, 'B');
    } else if (down == -1) {
        s.add("\x1bM", 2);
    } else if (down < 0) {
        s.csi_count(-down, 'A');
    }
}

// Right n columns (CSI n C) or left (backspaces, or CSI n D).
static void step_move(seq& s, int right)
{
    if (right > 0)
        s.csi_count(right, 'C');
    else if (right < 0 && right >= -3)
        for (int i = 0; i < -right; ++i)
            s.add('\b');
    else if (right < 0)
        s.csi_count(-right, 'D');
}

// An absolute move is CSI, the row, a semicolon and the column, and H: the
// column left out when it is the first, both when the place is the
// terminal's top left.  Its two halves are made once per row and once per
// column, and each move is the two put together (copied eight bytes at a
// time: neither half is longer than seven).
static void make_absolute_moves(int top, int left)
{
    move_seq row_part[move_row_span], col_part[screen_cols];
    for (int k = 0; k < move_row_span; ++k) {
        seq s;
        s.add("\x1b[", 2);
        s.number(top + k - (screen_rows - 1) + 1);
        std::memcpy(row_part[k].bytes, s.bytes, 8);
        row_part[k].length = static_cast<std::uint8_t>(s.length);
    }
    for (int c = 0; c < screen_cols; ++c) {
        const int tc = c + left;
        seq s;
        if (tc > 0) {
            s.add(';');
            s.number(tc + 1);
        }
        s.add('H');
        std::memcpy(col_part[c].bytes, s.bytes, 8);
        col_part[c].length = static_cast<std::uint8_t>(s.length);
    }
    for (int k = 0; k < move_row_span; ++k) {
        const bool terminal_top = top + k - (screen_rows - 1) == 0;
        for (int c = 0; c < screen_cols; ++c) {
            move_seq& m = move_costs.absolute_seq_by_row[k][c];
            if (terminal_top && c + left == 0) {
                std::memcpy(m.bytes, "\x1b[H", 3);
                m.length = 3;
            } else {
                std::memcpy(m.bytes, row_part[k].bytes, 8);
                std::memcpy(m.bytes + row_part[k].length, col_part[c].bytes, 8);
                m.length = static_cast<std::uint8_t>(row_part[k].length + col_part[c].length);
            }
            move_costs.absolute_by_row[k][c] = m.length;
        }
    }
}

void build_move_costs(const page_view& v)
{
    move_costs.view = v;
    if (v.top != move_costs.top || v.left != move_costs.left) {
        move_costs.top = v.top;
        move_costs.left = v.left;
        move_costs.first_row = -1;
        make_absolute_moves(v.top, v.left);
        for (int c = 0; c < screen_cols; ++c) {
            seq s;
            s.add('\r');
            step_move(s, terminal_col(v, c));
            keep(move_costs.from_left_seq[c], move_costs.from_left[c], s);
        }
        for (int d = -screen_cols; d <= screen_cols; ++d) {
            seq s;
            step_move(s, d);
            keep(move_costs.step_seq[d + screen_cols], move_costs.step[d + screen_cols], s);
        }
        for (int d = -screen_rows; d <= screen_rows; ++d) {
            seq s;
            vertical_move(s, d);
            keep(move_costs.vertical_seq[d + screen_rows], move_costs.vertical[d + screen_rows], s);
        }
    }
    if (v.first_row == move_costs.first_row)
        return;
    // Page row r stands on terminal row r - first_row + top: its moves are
    // those of the distance r - first_row.
    move_costs.first_row = v.first_row;
    std::memcpy(move_costs.absolute, move_costs.absolute_by_row[screen_rows - 1 - v.first_row],
                sizeof move_costs.absolute);
}

} // namespace tesseline
