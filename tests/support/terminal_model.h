// tests/support/terminal_model.h -- a terminal of the tests' own that plays
// what the presenter sends, and the check that it shows the picture it should.
// Plain C++ without GoogleTest, so fuzzers and benchmarks can use it too.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace tesseline::testing {

// Just enough of a VT/xterm to play what the presenter sends: UTF-8 text,
// auto-wrap off (a write in the last column stays there), cursor moves,
// erases, SGR, REP, ICH and DCH, and DECCRA (the VT420's rectangle copy:
// inclusive corners, page 1 only, no origin mode).  Anything else it does not
// know, and anything a presenter has no business sending (a line feed that
// would scroll, a repeat with no glyph before it, a copy that copies nothing),
// is noted in errors.  Colours are kept as given: 0-15 for the 16 ANSI
// colours, 1000 + n for 256 colours, 0x1000000 + rgb for truecolor, -1 the
// terminal's default.
struct model_pen {
    int fg = -1, bg = -1;
    bool blink = false, underline = false;
};

struct model_cell {
    char32_t ch = U' ';
    model_pen pen;
};

struct terminal_model {
    int width, height;
    std::vector<model_cell> cells;
    int row = 0, col = 0; // 0-based
    bool cursor_visible = true;
    int sync_open = 0; // synchronized pictures begun and not yet ended
    model_pen pen;
    char32_t last = U' '; // the glyph a repeat would repeat
    bool have_last = false;
    std::string errors;

    terminal_model(int w, int h) : width(w), height(h), cells(static_cast<std::size_t>(w * h)) {}
    model_cell& at(int r, int c) { return cells[static_cast<std::size_t>(r * width + c)]; }
    const model_cell& at(int r, int c) const { return cells[static_cast<std::size_t>(r * width + c)]; }

    // Play bytes; a sequence cut off at the end is an error, not kept.
    void feed(const std::string& bytes);
};

// The colour as the presenter sends palette index 0-15 at depth, in the
// model's terms.
int colour_as_sent(int index, color_depth depth);

// The glyph code page 437 code shows as (its ASCII stand-in when ascii).
char32_t glyph_of(std::uint8_t code, bool ascii);

// How a cell of the page should show: glyph, palette colours, blink, underline.
struct expected_cell {
    char32_t ch;
    int fg, bg;
    bool blink, underline;
};
// blink_off: the host blinks (style.host_blink) and this is its off phase,
// in which a blinking cell shows its background alone.
expected_cell expected_look(std::uint8_t ch, std::uint8_t attribute, bool monochrome, const present_style& style,
                            bool blink_off = false);

// Empty when the model shows the 4000-byte page where view puts it (the top
// left, all rows, unless told otherwise) as the presenter should have drawn
// it, with nothing written beyond it (blanks in the terminal's default
// colours, or in black where black_around says the presenter knew the
// terminal's size), the hardware cursor where it lies (shown only where the
// view shows it), no error and no synchronized picture left open; else what
// is wrong (the first few cells).
std::string picture_mismatch(const terminal_model& term, const std::uint8_t* page, int cursor_row, int cursor_col,
                             bool monochrome, const present_style& style, const page_view& view = page_view{},
                             bool blink_off = false, bool black_around = false);

} // namespace tesseline::testing
