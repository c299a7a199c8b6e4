// fuzz/present_fuzz.cpp -- the presenter on any run of pictures, in any style:
// its output, played on the tests' terminal model, must show every picture
// exactly, write nothing beyond it, and a picture already shown costs nothing.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "host/host.h"
#include "tests/support/terminal_model.h"

namespace tesseline::fuzzing {
namespace {

present_style style_from(std::uint8_t bits)
{
    present_style style;
    style.depth = static_cast<color_depth>(bits % 3);
    style.ascii = bits & 4;
    style.blink_as_bright = bits & 8;
    style.sync = bits & 16;
    style.erase = bits & 32;
    style.repeat = static_cast<repeat_glyphs>((bits >> 6) % 3);
    return style;
}

// The rest of the style, and the terminal's size: 80 x 20 and more, so that
// the page stands whole, centred, or as a band of its rows.
struct terminal_shape {
    int columns, rows;
    bool monochrome;
};

terminal_shape shape_from(std::uint8_t bits, present_style& style)
{
    style.host_blink = bits & 1;
    style.top_left = bits & 2;
    return {80 + (bits >> 2) % 5 * 5, 20 + (bits >> 5) % 3 * 5 + (bits >> 4) % 2, false};
}

void put(std::vector<std::uint8_t>& page, int row, int col, std::uint8_t ch, std::uint8_t attribute)
{
    if (row < 0 || row >= screen_rows || col < 0 || col >= screen_cols)
        return;
    page[static_cast<std::size_t>((row * screen_cols + col) * 2)] = ch;
    page[static_cast<std::size_t>((row * screen_cols + col) * 2 + 1)] = attribute;
}

// The changes one picture brings: filled rectangles (windows, frames, blank
// runs), cells of any code and colour, rectangles moved (a window sliding).
void edit(input& in, std::vector<std::uint8_t>& page)
{
    const int edits = 1 + in.byte() % 4;
    for (int e = 0; e < edits && in.more(); ++e) {
        const int kind = in.byte() % 3;
        const int top = in.byte() % screen_rows, left = in.byte() % screen_cols;
        const int rows = 1 + in.byte() % screen_rows, cols = 1 + in.byte() % screen_cols;
        if (kind == 0) {
            const std::uint8_t ch = in.byte(), attribute = in.byte();
            for (int r = top; r < top + rows; ++r)
                for (int c = left; c < left + cols; ++c)
                    put(page, r, c, ch, attribute);
        } else if (kind == 1) {
            for (int r = top; r < top + rows && in.more(); ++r)
                for (int c = left; c < left + cols && in.more(); ++c) {
                    const std::uint8_t ch = in.byte();
                    put(page, r, c, ch, in.byte());
                }
        } else {
            const int down = static_cast<int>(in.byte() % 5) - 2, right = static_cast<int>(in.byte() % 7) - 3;
            const std::vector<std::uint8_t> old = page;
            for (int r = top; r < std::min(top + rows, screen_rows); ++r)
                for (int c = left; c < std::min(left + cols, screen_cols); ++c) {
                    const std::size_t at = static_cast<std::size_t>((r * screen_cols + c) * 2);
                    put(page, r + down, c + right, old[at], old[at + 1]);
                }
        }
    }
}

presenter_state state; // large: kept off the stack

} // namespace
} // namespace tesseline::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tesseline;
    using namespace tesseline::fuzzing;
    input in{data, size};
    present_style style = style_from(in.byte());
    const terminal_shape shape = shape_from(in.byte(), style);
    const std::uint8_t mode = in.byte();
    const bool monochrome = mode & 1;
    // The terminal moves its cells for slid parts: a rectangle copy, or
    // deletes and inserts along the rows.
    style.copy = mode & 2;
    style.shift = mode & 4;
    // Rows a short terminal keeps in view beside its band: a status line, a
    // title, one in the middle, a run of four, as the mode's other bits say.
    style.keep_rows = (mode & 8 ? 1u << 24 : 0) | (mode & 16 ? 1u : 0) | (mode & 32 ? 1u << 12 : 0) |
                      (mode & 64 ? 0xFu << 18 : 0);
    testing::terminal_model term(shape.columns, shape.rows);
    std::vector<std::uint8_t> page(page_bytes);
    for (std::size_t i = 0; i < page.size(); i += 2)
        page[i] = ' ', page[i + 1] = 0x07;
    presenter_forget(state);
    presenter_resize(state, shape.columns, shape.rows);
    // Where the presenter knows the size of a larger terminal, it blanks the
    // cells around the page in black.
    const bool black_around = shape.columns > screen_cols || shape.rows > screen_rows;

    for (int pictures = 0; pictures < 64 && (pictures == 0 || in.more()); ++pictures) {
        const std::uint8_t what = in.byte();
        if (what % 16 == 0) {
            // Redrawn in the new style, in whatever view the terminal gives;
            // the host's blinking and where the page stands come with the
            // terminal and stay.
            const present_style old = style;
            style = style_from(in.byte());
            style.host_blink = old.host_blink;
            style.top_left = old.top_left;
            style.copy = old.copy;
            style.shift = old.shift;
            style.keep_rows = old.keep_rows;
        }
        if (what % 16 == 1)
            presenter_forget(state); // a resume: the next picture clears and goes whole
        const bool blink_off = style.host_blink && (what & 0x20);
        edit(in, page);
        const int row = in.byte() % 28, col = in.byte() % 84;
        std::string out;
        present_picture(state, page.data(), row, col, monochrome, style, out, blink_off);
        term.feed(out);
        // A band follows the row the cursor shows on, by its linear address
        // (off the page: as a row below it).
        const int address = row * screen_cols + col;
        const int shown_row = address < screen_rows * screen_cols ? address / screen_cols : screen_rows;
        const page_view view = view_of_page(shape.columns, shape.rows, style.top_left, shown_row, style.keep_rows);
        const std::string wrong =
            testing::picture_mismatch(term, page.data(), row, col, monochrome, style, view, blink_off, black_around);
        if (!wrong.empty())
            fail("picture " + std::to_string(pictures) + ": " + wrong);
        std::string again;
        present_picture(state, page.data(), row, col, monochrome, style, again, blink_off);
        check(again.empty(), "a picture the terminal shows already costs nothing");
    }
    return 0;
}
