// tools/shot/terminal_cells.cpp -- the cells of the terminal in memory: the
// code page 437 code of each glyph the host sends, the adapter attribute its
// pen stands for, and what writing, erasing, scrolling and copying do to the
// cells.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <unordered_map>

#include "host/host.h"
#include "tools/shot/shot.h"

namespace tesseline::shot {

// ---- Glyphs and colours ---------------------------------------------------------

// The code page 437 code of each glyph the host sends (the ASCII stand-ins
// are ASCII and map to themselves).
std::uint8_t code_of_glyph(std::uint32_t cp)
{
    // The table is built once, on the first call, and later calls only look up in it.
    static const std::unordered_map<std::uint32_t, std::uint8_t> codes = [] {
        std::unordered_map<std::uint32_t, std::uint8_t> map;
        // Codes run downwards and emplace keeps the first entry, so where two codes share a glyph
        // the higher code wins. Code 0 is left out.
        for (int code = 255; code >= 1; --code) {
            const auto* s = reinterpret_cast<const unsigned char*>(cp437_utf8(static_cast<std::uint8_t>(code)));
            // Decodes the first UTF-8 character by its lead byte. The bytes E2 96 88 give 2 << 12
            // | 0x16 << 6 | 8, which is 0x2588.
            std::uint32_t c = s[0];
            if (s[0] >= 0xF0)
                c = (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
            else if (s[0] >= 0xE0)
                c = (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
            else if (s[0] >= 0xC0)
                c = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
            map.emplace(c, static_cast<std::uint8_t>(code));
        }
        // Assignment, unlike emplace, overwrites: a space maps to 0x20 even if a higher code also
        // yields a space.
        map[0x20] = 0x20;
        return map;
    }();
    const auto found = codes.find(cp);
    return found != codes.end() ? found->second : static_cast<std::uint8_t>('?');
}

// The adapter colour nearest to an RGB colour.
static int nearest_colour(int r, int g, int b)
{
    const auto palette = adapter_palette(false);
    int best = 0, best_distance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = r - palette[i][0], dg = g - palette[i][1], db = b - palette[i][2];
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison gives a tie to the lower palette index.
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// The terminal's colour order has red in bit 0 and blue in bit 2: the
// adapter's the other way round.
static int from_ansi(int ansi) { return (ansi & 8) | (ansi & 1) << 2 | (ansi & 2) | (ansi & 4) >> 2; }

// Takes 0 to 255: 16 basic colours, a 6x6x6 cube, then 24 greys. Index 196 leaves i = 180, so the
// levels are 5, 0, 0 and the colour sought is (255, 0, 0).
static int from_256(int index)
{
    if (index < 16)
        return from_ansi(index);
    if (index < 232) {
        static const int level[6] = {0, 95, 135, 175, 215, 255};
        const int i = index - 16;
        return nearest_colour(level[i / 36], level[i / 6 % 6], level[i % 6]);
    }
    const int grey = 8 + 10 * (index - 232);
    return nearest_colour(grey, grey, grey);
}

// The attribute the pen stands for.  A bright background is how a terminal
// without blinking shows the blink bit; underline is the monochrome
// adapter's foreground 1.
static std::uint8_t pen_attribute(const terminal_state& term, bool with_underline)
{
    const int fg = (term.fg < 0 ? 7 : term.fg) | (term.bold && (term.fg_plain || term.fg < 0) ? 8 : 0);
    const int bg = term.bg < 0 ? 0 : term.bg;
    auto attribute = static_cast<std::uint8_t>(fg | (bg & 7) << 4);
    if (term.blink || bg >= 8)
        attribute |= 0x80;
    if (with_underline && term.underline)
        attribute = static_cast<std::uint8_t>((attribute & 0x88) | 1);
    return attribute;
}

// ---- Cells ---------------------------------------------------------------------------

terminal_cell& cell_at(terminal_state& term, int row, int col)
{
    // Row by row, both indices from 0. Nothing is checked here, so callers must keep row and col
    // inside the screen.
    return term.cells[static_cast<std::size_t>(row) * term.width + col];
}

// Erased cells take the pen's current background and blink bit, but never its underline.
static terminal_cell blank(const terminal_state& term) { return {0x20, pen_attribute(term, false)}; }

// Clears col0 up to but not including col1, clipped to the row's width; the row itself is not
// clipped.
void erase_cells(terminal_state& term, int row, int col0, int col1)
{
    for (int col = std::max(col0, 0); col < std::min(col1, term.width); ++col)
        cell_at(term, row, col) = blank(term);
}

static void scroll_lines(terminal_state& term, int top, int bottom, int n)
{
    // n > 0: up (rows move towards the top), n < 0: down; blank rows come in.
    if (top > bottom)
        return;
    const int height = bottom - top + 1;
    // A scroll by the full height or more skips the copy loop and blanks every row.
    n = std::clamp(n, -height, height);
    if (n > 0) {
        // Going down from the top reads each row before it is overwritten; the downward scroll
        // needs the opposite order.
        for (int row = top; row <= bottom - n; ++row)
            std::copy_n(&cell_at(term, row + n, 0), term.width, &cell_at(term, row, 0));
        for (int row = bottom - n + 1; row <= bottom; ++row)
            erase_cells(term, row, 0, term.width);
    } else if (n < 0) {
        // n is negative, so row + n lies above row. With rows 0 to 4 and n = -2, rows 4, 3, 2
        // receive 2, 1, 0, and rows 0 and 1 are blanked.
        for (int row = bottom; row >= top - n; --row)
            std::copy_n(&cell_at(term, row + n, 0), term.width, &cell_at(term, row, 0));
        for (int row = top; row < top - n; ++row)
            erase_cells(term, row, 0, term.width);
    }
}

namespace {
// Rows count from 0 and both ends belong to the region.
struct region {
    int top, bottom;
};
} // namespace
static region scroll_region(const terminal_state& term, int top, int bottom)
{
    // Margins that leave the screen, are reversed or hold a single row fall back to the whole
    // screen.
    if (top < 0 || bottom >= term.height || top >= bottom)
        return {0, term.height - 1};
    return {top, bottom};
}

static region current_region(const terminal_state& term)
{
    return scroll_region(term, term.region_top, term.region_bottom);
}

void line_feed(terminal_state& term)
{
    term.wrap_pending = false;
    const region r = current_region(term);
    // Only the region's bottom row scrolls. A cursor below the region moves down and stops at the
    // last screen row. The column is kept.
    if (term.row == r.bottom)
        scroll_lines(term, r.top, r.bottom, 1);
    else if (term.row < term.height - 1)
        ++term.row;
}

void reverse_index(terminal_state& term)
{
    term.wrap_pending = false;
    const region r = current_region(term);
    if (term.row == r.top)
        scroll_lines(term, r.top, r.bottom, -1);
    else if (term.row > 0)
        --term.row;
}

void put_glyph(terminal_state& term, std::uint8_t code)
{
    // The wrap waits for the next glyph, so filling the last cell of the screen does not scroll
    // it. Without autowrap the next glyph overwrites the last column.
    if (term.wrap_pending && term.autowrap) {
        term.col = 0;
        line_feed(term);
    }
    term.wrap_pending = false;
    cell_at(term, term.row, term.col) = {code, pen_attribute(term, true)};
    term.last_code = code;
    if (term.col < term.width - 1)
        ++term.col;
    else
        term.wrap_pending = true;
}

void terminal_reset(terminal_state& term, int width, int height)
{
    term = terminal_state{};
    // At least one cell must exist, since put_glyph writes at the cursor without checking.
    term.width = std::max(width, 1);
    term.height = std::max(height, 1);
    term.cells.assign(static_cast<std::size_t>(term.width) * term.height, terminal_cell{});
}

void set_pen(terminal_state& term, const std::vector<int>& p)
{
    if (p.empty()) {
        term.fg = term.bg = -1;
        term.blink = term.underline = term.bold = false;
        return;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int n = p[i];
        if (n == 0) {
            term.fg = term.bg = -1;
            term.blink = term.underline = term.bold = false;
        } else if (n == 1) {
            term.bold = true;
        } else if (n == 22) {
            term.bold = false;
        } else if (n == 4) {
            term.underline = true;
        } else if (n == 24) {
            term.underline = false;
        } else if (n == 5) {
            term.blink = true;
        } else if (n == 25) {
            term.blink = false;
        } else if (n >= 30 && n <= 37) {
            term.fg = from_ansi(n - 30);
            term.fg_plain = true;
        } else if (n >= 90 && n <= 97) {
            term.fg = from_ansi(n - 90 + 8);
            term.fg_plain = false;
        } else if (n == 39) {
            term.fg = -1;
        } else if (n >= 40 && n <= 47) {
            term.bg = from_ansi(n - 40);
        } else if (n >= 100 && n <= 107) {
            term.bg = from_ansi(n - 100 + 8);
        } else if (n == 49) {
            term.bg = -1;
        } else if ((n == 38 || n == 48) && i + 1 < p.size()) {
            int colour = -1;
            if (p[i + 1] == 5 && i + 2 < p.size()) {
                colour = from_256(std::clamp(p[i + 2], 0, 255));
                i += 2;
            } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                // A level past 255 is taken as 255, as terminals do.
                colour = nearest_colour(std::min(p[i + 2], 255), std::min(p[i + 3], 255), std::min(p[i + 4], 255));
                i += 4;
            } else {
                break;
            }
            (n == 38 ? term.fg : term.bg) = colour;
            if (n == 38)
                term.fg_plain = false;
        }
    }
}

// DECCRA: copy the rectangle (1-based, inclusive) to the one whose top left is given.
void copy_rectangle(terminal_state& term, const std::vector<int>& p)
{
    // A missing, zero or negative parameter takes the fallback.
    auto arg = [&](std::size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
    const int top = arg(0, 1) - 1, left = arg(1, 1) - 1;
    const int bottom = std::min(arg(2, term.height), term.height) - 1;
    const int right = std::min(arg(3, term.width), term.width) - 1;
    // p[4], the source page in DECCRA, is not read, nor is anything after p[6].
    const int to_top = arg(5, 1) - 1, to_left = arg(6, 1) - 1;
    // Also catches a source that starts off the screen, because bottom and right are already
    // clipped.
    if (top > bottom || left > right)
        return;
    // The whole source is copied out first, so an overlapping target can't overwrite cells still
    // to be read.
    std::vector<terminal_cell> copy;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col)
            copy.push_back(cell_at(term, row, col));
    std::size_t k = 0;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col, ++k) {
            const int r = to_top + row - top, c = to_left + col - left;
            // Cells landing off the screen are dropped, while k still advances and keeps the
            // others aligned.
            if (r >= 0 && r < term.height && c >= 0 && c < term.width)
                cell_at(term, r, c) = copy[k];
        }
}

// Lines inserted (n > 0) or deleted (n < 0) at the cursor's row, within the
// scroll region.
void insert_lines(terminal_state& term, int n)
{
    const region r = current_region(term);
    // The sign flips because inserting pushes rows down. With region 0 to 9, the cursor on row 3
    // and n = 2, rows 3 to 7 move to 5 to 9. Outside the region nothing happens.
    if (term.row >= r.top && term.row <= r.bottom)
        scroll_lines(term, term.row, r.bottom, -n);
}

// The scroll region scrolled up (n > 0) or down (n < 0).
void scroll_screen(terminal_state& term, int n)
{
    // The cursor and any pending wrap are left as they are.
    const region r = current_region(term);
    scroll_lines(term, r.top, r.bottom, n);
}

} // namespace tesseline::shot
