// face/draw.cpp -- drawing on the whole screen in the face's terms: text and
// single cells written in colours of their own without moving the cursor,
// boxes, bars, rectangle scrolls, and the cursor hidden and shown.
// SPDX-License-Identifier: MIT

#include <initializer_list>
#include <utility>

#include "face/face.h"

namespace tesseline::face {

static std::int16_t narrow(int value) { return static_cast<std::int16_t>(value); }

static bool all_fit(std::initializer_list<int> values)
{
    for (const int value : values)
        if (!fits_16_bits(value))
            return false;
    return true;
}

// The code of a glyph given as UTF-8 text: its first character's; -1 for
// empty text.
static int glyph_code(std::string_view utf8_glyph)
{
    if (utf8_glyph.empty())
        return -1;
    std::size_t at = 0;
    bool ascii = false;
    return next_cp437(utf8_glyph, at, ascii);
}

static bool is_glyph(int code) { return code >= 0 && code <= 255; }

// ---- Text and cells in colours of their own -------------------------------------------

static bool write_text_at(int row, int col, std::string_view text, bool utf8, colour fg, colour bg)
{
    if (!fits_16_bits(row) || !fits_16_bits(col))
        return false;
    write_codes(row, col, 1, 80, attribute_of(fg, bg), text_codes{text, utf8});
    return true;
}

bool write_at(int row, int col, std::string_view utf8, colour fg, colour bg)
{
    return write_text_at(row, col, utf8, true, fg, bg);
}

bool write_at(int row, int col, cp437_text text, colour fg, colour bg)
{
    return write_text_at(row, col, text.bytes, false, fg, bg);
}

bool put_cell(int row, int col, int glyph, colour fg, colour bg)
{
    if (!fits_16_bits(row) || !fits_16_bits(col) || !is_glyph(glyph))
        return false;
    bool given = false;
    write_codes(row, col, 1, 80, attribute_of(fg, bg), [&](int& code) {
        code = glyph;
        return !std::exchange(given, true);
    });
    return true;
}

bool put_cell(int row, int col, std::string_view utf8_glyph, colour fg, colour bg)
{
    return put_cell(row, col, glyph_code(utf8_glyph), fg, bg);
}

// ---- Boxes, bars and rectangles -------------------------------------------------------

bool draw_box(int top, int left, int bottom, int right, frame_lines lines)
{
    if (!all_fit({top, left, bottom, right}))
        return false;
    if (lines == frame_lines::single_lines)
        minor_box(narrow(top), narrow(left), narrow(bottom), narrow(right));
    else
        box(narrow(top), narrow(left), narrow(bottom), narrow(right));
    return true;
}

bool exploding_box(int top, int left, int bottom, int right)
{
    if (!all_fit({top, left, bottom, right}))
        return false;
    window(narrow(top), narrow(left), narrow(bottom), narrow(right));
    return true;
}

bool horizontal_bar(int row, int col, int count, int glyph)
{
    if (!all_fit({row, col, count}) || !is_glyph(glyph))
        return false;
    locate(narrow(row), narrow(col));
    h_bar(narrow(count), narrow(glyph));
    return true;
}

bool horizontal_bar(int row, int col, int count, std::string_view utf8_glyph)
{
    return horizontal_bar(row, col, count, glyph_code(utf8_glyph));
}

bool vertical_bar(int row, int col, int count, int glyph)
{
    if (!all_fit({row, col, count}) || !is_glyph(glyph))
        return false;
    locate(narrow(row), narrow(col));
    v_bar(narrow(count), narrow(glyph));
    return true;
}

bool vertical_bar(int row, int col, int count, std::string_view utf8_glyph)
{
    return vertical_bar(row, col, count, glyph_code(utf8_glyph));
}

static bool scroll_rectangle(int top, int left, int bottom, int right, int lines, std::int16_t direction)
{
    if (!all_fit({top, left, bottom, right}) || lines < 0)
        return false;
    // The adapter takes the count on 8 bits: a count past that, far more
    // than the screen's height, blanks the rectangle as 0 does rather than
    // wrap to a small scroll.
    scroll(narrow(top), narrow(left), narrow(bottom), narrow(right), narrow(lines > 255 ? 0 : lines), direction);
    return true;
}

bool scroll_up(int top, int left, int bottom, int right, int lines)
{
    return scroll_rectangle(top, left, bottom, right, lines, 0);
}

bool scroll_down(int top, int left, int bottom, int right, int lines)
{
    return scroll_rectangle(top, left, bottom, right, lines, 1);
}

bool clear_rectangle(int top, int left, int bottom, int right)
{
    return scroll_rectangle(top, left, bottom, right, 0, 0);
}

// ---- The cursor -------------------------------------------------------------------------

// How far down a hidden cursor is moved: far enough that its address lies
// beyond the page from any cell, and still on the adapter's 8-bit row.
constexpr int hidden_rows = 128;

static bool on_page(int row, int col) { return row * screen_cols + col < screen_rows * screen_cols; }

void hide_cursor()
{
    int row = 0, col = 0;
    read_cursor(row, col);
    if (on_page(row, col))
        locate(narrow(row + hidden_rows + 1), narrow(col + 1));
}

void show_cursor()
{
    int row = 0, col = 0;
    read_cursor(row, col);
    if (row >= hidden_rows && on_page(row - hidden_rows, col))
        locate(narrow(row - hidden_rows + 1), narrow(col + 1));
}

bool cursor_hidden()
{
    int row = 0, col = 0;
    read_cursor(row, col);
    return !on_page(row, col);
}

} // namespace tesseline::face
