// tests/host/present_test.cpp -- the presenter's bytes, played on a small
// terminal of the test's own, give the picture; typical changes cost no more
// than they must.
// SPDX-License-Identifier: MIT

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/demo/tour_run.h"
#include "tests/support/fixture.h"
#include "tests/support/linux_console_model.h"
#include "tests/support/terminal_model.h"

namespace {

using namespace tesseline;
using namespace tesseline::testing;

// The terminal shows page and cursor as the presenter should have drawn them.
void expect_shows(const terminal_model& term, const std::uint8_t* page, int cursor_row, int cursor_col, bool mono,
                  const present_style& style)
{
    // picture_mismatch gives its finding as text, empty when nothing differs, so a failed check
    // prints what is wrong and not just that something is.
    EXPECT_EQ(picture_mismatch(term, page, cursor_row, cursor_col, mono, style), "");
}

// ---- Pages ------------------------------------------------------------------------------

using page_t = std::vector<std::uint8_t>;

// A cell takes two bytes, glyph then attribute, so the loop steps by two and sets both. The
// default 0x07 is light grey on black.
page_t blank_page(std::uint8_t attr = 0x07)
{
    page_t p(page_bytes);
    for (int i = 0; i < page_bytes; i += 2)
        p[static_cast<std::size_t>(i)] = ' ', p[static_cast<std::size_t>(i) + 1] = attr;
    return p;
}

// Cells lie row by row, two bytes each: row 10, column 40 puts its glyph at (10 * 80 + 40) * 2 =
// 1680 and its attribute at 1681. Nothing is clipped here, so callers must keep r and c on the
// page.
void put(page_t& p, int r, int c, std::uint8_t ch, std::uint8_t attr)
{
    p[static_cast<std::size_t>((r * screen_cols + c) * 2)] = ch;
    p[static_cast<std::size_t>((r * screen_cols + c) * 2 + 1)] = attr;
}

// A framed 5 x 10 window with a line of text, its top left at (top, left).
void draw_window(page_t& p, int top, int left, std::uint8_t attr)
{
    const char* text = "Hello!";
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 10; ++c) {
            // The outer cells get the double-line frame of code page 437, with its corners at rows
            // 0 and 4. The six letters fill columns 2 to 7 of the middle row, and the rest of the
            // inside stays blank.
            std::uint8_t ch = ' ';
            if (r == 0 || r == 4)
                ch = c == 0 ? (r == 0 ? 0xC9 : 0xC8) : c == 9 ? (r == 0 ? 0xBB : 0xBC) : 0xCD;
            else if (c == 0 || c == 9)
                ch = 0xBA;
            else if (r == 2 && c >= 2 && c < 8)
                ch = static_cast<std::uint8_t>(text[c - 2]);
            put(p, top + r, left + c, ch, attr);
        }
}

// Every code and attribute, in runs as real screens have them, with some blank stretches.
page_t busy_page(unsigned seed)
{
    // The same seed gives the same page on every call. The tests rely on that to build two
    // pictures that differ only where they draw something on top.
    page_t p(page_bytes);
    unsigned x = seed * 2654435761u + 1;
    // The generator works modulo 2^32, where unsigned overflow is well defined. The low bits of
    // such a generator repeat after short periods, so a draw uses bits 16 to 30 and lies in 0 to
    // 32767.
    auto next = [&] { return x = x * 1103515245u + 12345u, (x >> 16) & 0x7FFF; };
    std::uint8_t attr = 0x07;
    for (int i = 0; i < page_bytes; i += 2) {
        // About one cell in seven draws a new attribute, and the others keep the last one, so
        // colours come in runs of roughly seven cells.
        if (next() % 7 == 0)
            attr = static_cast<std::uint8_t>(next());
        // A row is 160 bytes, so this blanks columns 0 to 44 of rows 1, 5, 9 and so on. Blank
        // cells draw no glyph but may still change attribute, so the blank stretches are not of
        // one colour.
        const bool blank = (i / 160) % 4 == 1 && (i % 160) < 90;
        p[static_cast<std::size_t>(i)] = blank ? ' ' : static_cast<std::uint8_t>(next());
        p[static_cast<std::size_t>(i) + 1] = attr;
    }
    return p;
}

// The cursor may lie off the page: the tests use row 25, one below the last, for a hidden cursor.
struct picture {
    page_t page;
    int row, col;
};

// The state remembers what was sent before, so the result is only what turns the last picture into
// this one. It must be played on the terminal that got all earlier output since the last
// presenter_forget, in the same order.
std::string present(presenter_state& state, const picture& pic, bool mono, const present_style& style)
{
    std::string out;
    present_picture(state, pic.page.data(), pic.row, pic.col, mono, style, out);
    return out;
}

// The test framework makes a new fixture for each test, but the loops inside a test share one
// state. They must call presenter_forget before they start on a new terminal.
struct Presenter : tesseline::testing::machine_test {
    presenter_state state; // large: kept off the stack
};

// ---- Pictures, played on the small terminal ------------------------------------------

TEST_F(Presenter, PairsOfPagesPlayBackAsTheNewPicture)
{
    page_t window_before = blank_page(0x17), window_after = blank_page(0x17);
    draw_window(window_before, 8, 30, 0x4E);
    draw_window(window_after, 8, 31, 0x4E);
    page_t all_codes = blank_page();
    for (int code = 0; code < 256; ++code)
        put(all_codes, 2 + code / 64, 8 + code % 64, static_cast<std::uint8_t>(code),
            static_cast<std::uint8_t>(code ^ 0x5A));
    page_t right_edge = busy_page(3);
    for (int r = 0; r < screen_rows; ++r)
        put(right_edge, r, 79, static_cast<std::uint8_t>('a' + r), 0x70);
    // A window over a busy page, and the same one row lower and two columns
    // to the left, with the page's own cells where it was.
    page_t over_busy = busy_page(8), lower_left = busy_page(8), at_edge = busy_page(8), edge_moved = busy_page(8);
    draw_window(over_busy, 3, 60, 0x3F);
    draw_window(lower_left, 4, 58, 0x3F);
    draw_window(at_edge, 20, 69, 0x5E);
    draw_window(edge_moved, 20, 70, 0x5E);

    struct case_ {
        const char* name;
        picture first, second;
    };
    const case_ cases[] = {
        {"blank to busy", {blank_page(), 0, 0}, {busy_page(1), 12, 40}},
        {"busy to busy", {busy_page(1), 0, 0}, {busy_page(2), 24, 79}},
        {"window moves right", {window_before, 25, 0}, {window_after, 25, 0}},
        {"window moves left", {window_after, 10, 33}, {window_before, 10, 32}},
        {"window moves down and left over a busy page", {over_busy, 25, 0}, {lower_left, 5, 60}},
        {"window moves up and right over a busy page", {lower_left, 25, 0}, {over_busy, 25, 0}},
        {"window moves into the bottom right corner", {at_edge, 25, 0}, {edge_moved, 24, 79}},
        {"window moves out of it", {edge_moved, 25, 0}, {at_edge, 25, 0}},
        {"every code and attribute", {blank_page(), 0, 0}, {all_codes, 30, 90}},
        {"last column of every row", {busy_page(3), 5, 5}, {right_edge, 0, 79}},
        {"cursor only", {busy_page(4), 3, 3}, {busy_page(4), 20, 1}},
        {"cursor hidden then shown", {busy_page(4), 25, 0}, {busy_page(4), 0, 0}},
    };
    struct style_case {
        const char* name;
        present_style style;
        bool mono;
    };
    const style_case styles[] = {
        {"truecolor", {color_depth::truecolor, false, false, false, false}, false},
        {"256 colours, erase", {color_depth::ansi256, false, false, false, true}, false},
        {"16 colours, bright background, sync", {color_depth::ansi16, false, true, true, false}, false},
        {"ascii, erase, repeat", {color_depth::ansi16, true, false, false, true, repeat_glyphs::ascii}, false},
        {"truecolor, repeat", {color_depth::truecolor, false, false, false, false, repeat_glyphs::all}, false},
        {"256 colours, erase, repeat ascii",
         {color_depth::ansi256, false, false, false, true, repeat_glyphs::ascii},
         false},
        {"monochrome", {color_depth::truecolor, false, false, false, true}, true},
        {"monochrome, bright background", {color_depth::ansi16, false, true, false, false}, true},
        {"rectangle copy", {color_depth::ansi256, false, false, false, true, repeat_glyphs::all, true, false}, false},
        {"insert and delete, monochrome",
         {color_depth::ansi16, false, false, false, false, repeat_glyphs::none, false, true},
         true},
    };
    for (const int width : {80, 100}) {
        for (const style_case& s : styles) {
            for (const case_& k : cases) {
                SCOPED_TRACE(std::string(k.name) + " / " + s.name + " / width " + std::to_string(width));
                terminal_model term(width, 30);
                presenter_forget(state);
                term.feed(present(state, k.first, s.mono, s.style));
                expect_shows(term, k.first.page.data(), k.first.row, k.first.col, s.mono, s.style);
                const std::string second = present(state, k.second, s.mono, s.style);
                if (s.style.sync && !second.empty()) {
                    EXPECT_EQ(second.rfind("\x1b[?2026h", 0), 0u);
                    EXPECT_EQ(second.substr(second.size() - 8), "\x1b[?2026l");
                }
                term.feed(second);
                expect_shows(term, k.second.page.data(), k.second.row, k.second.col, s.mono, s.style);
                EXPECT_EQ(present(state, k.second, s.mono, s.style), "") << "the same picture again";
            }
        }
    }
}

// The adapter puts its cursor at the linear address row x 80 + column: a
// column past the row's end is a cell of a following row, and an address
// past the last cell shows no cursor.  In a band of 20 rows the cursor's
// shown row is the one that chooses the band.
TEST_F(Presenter, TheCursorStandsAtItsLinearAddress)
{
    struct case_ {
        const char* what;
        int rows;                   // the terminal's, 80 columns wide
        int cursor_row, cursor_col; // as the adapter holds them
        bool shown;
        int terminal_row, terminal_col; // where the terminal shows it
    };
    const case_ cases[] = {
        {"the last cell", 25, 24, 79, true, 24, 79},
        {"column 80: the next row's start", 25, 7, 80, true, 8, 0},
        {"column 159: the next row's end", 25, 0, 159, true, 1, 79},
        {"column 200: two rows on", 25, 2, 200, true, 4, 40},
        {"row 24, column 80: past the page", 25, 24, 80, false, 0, 0},
        {"row 25", 25, 25, 0, false, 0, 0},
        {"the farthest the adapter can hold", 25, 255, 255, false, 0, 0},
        {"column 80 of the top band's last row: the lowest band", 20, 19, 80, true, 15, 0},
        {"row 24, column 80 in a band: hidden", 20, 24, 80, false, 0, 0},
    };
    const present_style style{color_depth::truecolor, false, false, false, false};
    const page_t page = busy_page(5);
    for (const case_& k : cases) {
        SCOPED_TRACE(k.what);
        terminal_model term(screen_cols, k.rows);
        presenter_forget(state);
        presenter_resize(state, screen_cols, k.rows);
        // From a shown cursor elsewhere, so that hiding it is sent.
        term.feed(present(state, {page, 3, 3}, false, style));
        ASSERT_TRUE(term.cursor_visible);
        term.feed(present(state, {page, k.cursor_row, k.cursor_col}, false, style));
        EXPECT_EQ(term.cursor_visible, k.shown);
        if (k.shown) {
            EXPECT_EQ(term.row, k.terminal_row);
            EXPECT_EQ(term.col, k.terminal_col);
        }
    }
}

TEST_F(Presenter, ManySmallChangesInTurnPlayBack)
{
    // Rectangles of random glyphs and colours, rectangles moved a few cells
    // as windows are, and the cursor, changed picture after picture: every
    // order the cells may be sent in, and every move of the terminal's cells,
    // meets a terminal that must still end up showing each picture.
    const present_style styles[] = {
        {color_depth::ansi16, false, false, false, false, repeat_glyphs::none},
        {color_depth::ansi256, false, false, false, true, repeat_glyphs::all},
        {color_depth::truecolor, false, true, false, true, repeat_glyphs::ascii},
        {color_depth::ansi256, false, false, false, true, repeat_glyphs::all, true, false},
        {color_depth::ansi16, false, false, true, false, repeat_glyphs::ascii, false, true},
    };
    unsigned x = 12345;
    auto next = [&](unsigned n) { return x = x * 1103515245u + 12345u, ((x >> 16) & 0x7FFF) % n; };
    for (const present_style& style : styles) {
        for (const int width : {80, 100}) {
            SCOPED_TRACE("depth " + std::to_string(static_cast<int>(style.depth)) + ", width " + std::to_string(width));
            terminal_model term(width, 30);
            presenter_forget(state);
            picture pic{blank_page(0x1F), 0, 0};
            int moves = 0;
            for (int step = 0; step < 150; ++step) {
                const int edits = 1 + static_cast<int>(next(4));
                for (int e = 0; e < edits; ++e) {
                    const int top = static_cast<int>(next(25)), left = static_cast<int>(next(80));
                    const int rows = 1 + static_cast<int>(next(6)), cols = 1 + static_cast<int>(next(20));
                    const auto attr = static_cast<std::uint8_t>(next(256));
                    const bool one_glyph = next(2) == 0;
                    const auto glyph = static_cast<std::uint8_t>(next(256));
                    if (next(3) == 0) {
                        const int down = next(2) ? 0 : static_cast<int>(next(5)) - 2;
                        const int across = static_cast<int>(next(9)) - 4, wide = cols + static_cast<int>(next(30));
                        const page_t was = pic.page;
                        for (int r = top; r < top + rows + 3 && r < screen_rows; ++r)
                            for (int c = left; c < left + wide && c < screen_cols; ++c)
                                if (r - down >= 0 && r - down < screen_rows && c - across >= 0 &&
                                    c - across < screen_cols)
                                    for (int b = 0; b < 2; ++b)
                                        pic.page[static_cast<std::size_t>((r * screen_cols + c) * 2 + b)] =
                                            was[static_cast<std::size_t>(((r - down) * screen_cols + c - across) * 2 +
                                                                         b)];
                        continue;
                    }
                    for (int r = top; r < top + rows && r < screen_rows; ++r)
                        for (int c = left; c < left + cols && c < screen_cols; ++c)
                            put(pic.page, r, c, one_glyph ? glyph : static_cast<std::uint8_t>(next(256)), attr);
                }
                pic.row = static_cast<int>(next(27));
                pic.col = static_cast<int>(next(82));
                const std::string sent = present(state, pic, false, style);
                moves += sent.find("$v") != std::string::npos || sent.find("\x1b[P") != std::string::npos;
                term.feed(sent);
                expect_shows(term, pic.page.data(), pic.row, pic.col, false, style);
                if (HasFailure())
                    return;
            }
            if (style.copy || style.shift) {
                EXPECT_GE(moves, 3) << "moves of the terminal's cells were tried";
            }
        }
    }
}

TEST_F(Presenter, ForgettingRepaintsOverWhateverTheTerminalShows)
{
    const present_style style{color_depth::ansi256, false, false, false, true};
    const picture pic{busy_page(5), 7, 7};
    terminal_model term(100, 30);
    presenter_forget(state);
    term.feed(present(state, pic, false, style));
    // Written past the presenter, so its state knows nothing of it. One text overwrites the page,
    // the other lies at row 30, column 90, outside it, and the cursor is hidden, so the repaint
    // has to show it again.
    term.feed("\x1b[1;1H\x1b[41mgarbage\x1b[30;90Hout there\x1b[?25l");
    presenter_forget(state);
    term.feed(present(state, pic, false, style));
    expect_shows(term, pic.page.data(), pic.row, pic.col, false, style);

    // A change of style redraws every cell in the new one, without a clear:
    // colours alone, then glyphs and blinking too.
    for (const present_style& next : {present_style{color_depth::truecolor, false, false, false, true},
                                      present_style{color_depth::truecolor, true, true, false, false}}) {
        // There is no presenter_forget here: the changed style alone must bring on the redraw,
        // over cells the terminal still shows in the style before.
        const std::string redraw = present(state, pic, false, next);
        EXPECT_EQ(redraw.find("\x1b[2J"), std::string::npos);
        term.feed(redraw);
        expect_shows(term, pic.page.data(), pic.row, pic.col, false, next);
    }
}

TEST_F(Presenter, MonochromeAttributesShowTheMonochromeWay)
{
    struct case_ {
        std::uint8_t attr;
        int fg, bg;
        bool blink, underline, visible;
    };
    // An attribute whose low three bits are 1 is underlined, bit 3 makes it bright and bit 7 makes
    // it blink: 0x09 is colour 15 with an underline. 0x70 is reversed, and 0xF0 is the same but
    // blinking. The last four show nothing.
    const case_ cases[] = {
        {0x07, 7, 0, false, false, true},  {0x0F, 15, 0, false, false, true}, {0x01, 7, 0, false, true, true},
        {0x09, 15, 0, false, true, true},  {0x70, 0, 7, false, false, true},  {0xF0, 0, 7, true, false, true},
        {0x87, 7, 0, true, false, true},   {0x1F, 15, 0, false, false, true}, {0x00, 7, 0, false, false, false},
        {0x08, 7, 0, false, false, false}, {0x80, 7, 0, false, false, false}, {0x88, 7, 0, false, false, false},
    };
    const present_style style{color_depth::ansi16, false, false, false, false};
    for (const case_& k : cases) {
        SCOPED_TRACE("attribute " + std::to_string(k.attr));
        page_t p = blank_page();
        put(p, 3, 4, 'X', k.attr);
        terminal_model term(80, 25);
        presenter_forget(state);
        term.feed(present(state, {p, 25, 0}, true, style));
        const model_cell& cell = term.at(3, 4);
        // An invisible cell must come out as a space on the right background. Its foreground,
        // blinking and underline are not checked.
        EXPECT_EQ(cell.ch, k.visible ? U'X' : U' ');
        EXPECT_EQ(cell.pen.bg, k.bg);
        if (k.visible) {
            EXPECT_EQ(cell.pen.fg, k.fg);
            EXPECT_EQ(cell.pen.blink, k.blink);
            EXPECT_EQ(cell.pen.underline, k.underline);
        }
    }
}

// ---- What typical changes cost -------------------------------------------------------------

TEST_F(Presenter, TypicalChangesCostWhatTheCheapestOutputNeeds)
{
    const present_style plain{color_depth::ansi16, false, false, false, false};
    present_style repeat_all = plain, repeat_ascii = plain;
    repeat_all.repeat = repeat_glyphs::all;
    repeat_ascii.repeat = repeat_glyphs::ascii;
    const present_style copy{color_depth::ansi256, false, false, false, true, repeat_glyphs::all, true, false};

    page_t one_cell = blank_page();
    put(one_cell, 10, 40, 'A', 0x07);
    page_t one_row = blank_page();
    for (int c = 0; c < screen_cols; ++c)
        put(one_row, 5, c, 'x', 0x1E);
    page_t two_cells = blank_page();
    put(two_cells, 3, 10, 'a', 0x07);
    put(two_cells, 3, 12, 'b', 0x07);
    page_t edges = blank_page();
    for (int r = 5; r <= 15; ++r) {
        put(edges, r, 10, 0xB3, 0x07);
        put(edges, r, 60, 0xB3, 0x07);
    }
    std::string down;
    for (int r = 6; r <= 15; ++r)
        down += "\n\b\xe2\x94\x82";
    page_t line = blank_page();
    for (int c = 0; c < screen_cols; ++c)
        put(line, 7, c, 0xCD, 0x07);
    std::string full_line;
    for (int c = 0; c < screen_cols; ++c)
        full_line += "\xe2\x95\x90";
    const page_t busy = busy_page(6);
    page_t window_before = blank_page(0x17), window_after = blank_page(0x17);
    draw_window(window_before, 8, 30, 0x4E);
    draw_window(window_after, 8, 31, 0x4E);

    struct case_ {
        const char* name;
        const present_style& style;
        picture before, after;
        std::string bytes;
    };
    const case_ cases[] = {
        // Cursor to row 11, column 41, then the glyph.
        {"one cell", plain, {blank_page(), 25, 0}, {one_cell, 25, 0}, "\x1b[11;41HA"},
        {"one row in a new colour",
         plain,
         {blank_page(), 25, 0},
         {one_row, 25, 0},
         "\x1b[6H\x1b[93;44m" + std::string(80, 'x')},
        // The cell between is written again rather than stepped over, as
        // that is shorter.
        {"two cells apart on one row", plain, {blank_page(), 25, 0}, {two_cells, 25, 0}, "\x1b[4;11Ha b"},
        // Each sent straight down its column (line feed and backspace
        // between cells) rather than row by row.
        {"two frame edges",
         plain,
         {blank_page(), 25, 0},
         {edges, 25, 0},
         "\x1b[6;11H\xe2\x94\x82" + down + "\x1b[6;61H\xe2\x94\x82" + down},
        // A run of one glyph is sent once and counted.
        {"a line, repeated", repeat_all, {blank_page(), 25, 0}, {line, 25, 0}, "\x1b[8H\xe2\x95\x90\x1b[79b"},
        {"a line of a glyph beyond ASCII, where only ASCII repeats",
         repeat_ascii,
         {blank_page(), 25, 0},
         {line, 25, 0},
         "\x1b[8H" + full_line},
        // The cursor alone: the shortest relative steps.
        {"cursor right", plain, {busy, 3, 3}, {busy, 3, 10}, "\x1b[7C"},
        {"cursor to the next row's start", plain, {busy, 3, 10}, {busy, 4, 0}, "\n\r"},
        {"cursor up", plain, {busy, 3, 10}, {busy, 2, 10}, "\x1bM"},
        {"cursor two left", plain, {busy, 3, 10}, {busy, 3, 8}, "\b\b"},
        {"cursor off the screen", plain, {busy, 3, 10}, {busy, 25, 10}, "\x1b[?25l"},
        // Over one colour, the copy carries the uncovered column along (it
        // is the background either way) and nothing else is left to send.
        {"a window slid right, copied", copy, {window_before, 25, 0}, {window_after, 25, 0}, "\x1b[9;30;13;40;;9;31$v"},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.name);
        presenter_forget(state);
        present(state, k.before, false, k.style);
        EXPECT_EQ(present(state, k.after, false, k.style), k.bytes);
    }

    // A window slides one column right over a one-coloured background: per
    // row, a cursor move and the changed cells, and pen changes only where
    // the colour changes.  Bounded by the changed cells' own bytes plus, for
    // each of the five rows, a move and two pen changes.
    std::size_t changed_bytes = 0;
    for (int i = 0; i < page_bytes; i += 2)
        if (window_before[static_cast<std::size_t>(i)] != window_after[static_cast<std::size_t>(i)] ||
            window_before[static_cast<std::size_t>(i) + 1] != window_after[static_cast<std::size_t>(i) + 1])
            changed_bytes += std::strlen(cp437_utf8(window_after[static_cast<std::size_t>(i)]));
    presenter_forget(state);
    present(state, {window_before, 25, 0}, false, plain);
    const std::string slide = present(state, {window_after, 25, 0}, false, plain);
    EXPECT_LE(slide.size(), changed_bytes + 5 * (8 + 2 * 8)) << slide.size() << " against " << changed_bytes;
}

TEST_F(Presenter, ErasingLongBlankRunsNeedsTheStyle)
{
    // Both pages come from seed 7, so only row 12, blanked in one colour, can differ.
    page_t busy = busy_page(7), cleared = busy_page(7);
    for (int c = 0; c < screen_cols; ++c)
        put(cleared, 12, c, ' ', 0x1F);
    const present_style plain{color_depth::truecolor, false, false, false, false};
    present_style erase = plain;
    erase.erase = true;
    presenter_forget(state);
    present(state, {busy, 25, 0}, false, plain);
    const std::string spaces = present(state, {cleared, 25, 0}, false, plain);
    presenter_forget(state);
    present(state, {busy, 25, 0}, false, erase);
    const std::string erased = present(state, {cleared, 25, 0}, false, erase);
    // The new row holds only spaces, so an X in the output could come only from the erase command.
    // With erase on, a single ESC [ 80 X clears the whole row in the pen's background.
    EXPECT_EQ(spaces.find("X"), std::string::npos);
    EXPECT_NE(erased.find("\x1b[80X"), std::string::npos);
    // The erase takes 5 bytes in place of 80 spaces, a gain of 75, so asking for more than 60
    // leaves some room for other differences.
    EXPECT_LT(erased.size() + 60, spaces.size());
}

TEST_F(Presenter, MovedPartsGoAsMovesOfTheTerminalsCellsWhereThatIsShorter)
{
    // A window slides one cell in each direction, over a one-coloured
    // background and over a busy page; each terminal style gets the picture
    // right, never for more bytes than the plain picture, and the move is
    // made by the terminal where it pays.
    struct case_ {
        const char* name;
        int top, left, down, right_by;
        bool busy;
    };
    const case_ cases[] = {
        {"right over a plain background", 8, 30, 0, 1, false}, {"left over a plain background", 8, 30, 0, -1, false},
        {"down over a plain background", 8, 30, 1, 0, false},  {"up over a plain background", 8, 30, -1, 0, false},
        {"right over a busy page", 12, 5, 0, 1, true},         {"left over a busy page", 12, 5, 0, -1, true},
        {"down over a busy page", 12, 5, 1, 0, true},          {"up over a busy page", 12, 5, -1, 0, true},
    };
    present_style plain{color_depth::ansi256, false, false, false, true, repeat_glyphs::all};
    present_style copy = plain, shift = plain;
    copy.copy = true;
    shift.shift = true;
    for (const case_& k : cases) {
        page_t before = k.busy ? busy_page(9) : blank_page(0x17), after = before;
        // A wide window, so a row's slide has more to gain than its delete and insert cost.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 40; ++c) {
                const auto glyph = static_cast<std::uint8_t>(r == 0 || r == 4    ? 0xCD
                                                             : c == 0 || c == 39 ? 0xBA
                                                                                 : 'a' + (r * 7 + c) % 26);
                put(before, k.top + r, k.left + c, glyph, 0x4E);
                put(after, k.top + k.down + r, k.left + k.right_by + c, glyph, 0x4E);
            }
        // What lies under the window shows where it was.
        const page_t under = k.busy ? busy_page(9) : blank_page(0x17);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 40; ++c) {
                const int row = k.top + r, col = k.left + c;
                const bool in_window = row >= k.top + k.down && row < k.top + k.down + 5 &&
                                       col >= k.left + k.right_by && col < k.left + k.right_by + 40;
                if (!in_window)
                    for (int b = 0; b < 2; ++b)
                        after[static_cast<std::size_t>((row * screen_cols + col) * 2 + b)] =
                            under[static_cast<std::size_t>((row * screen_cols + col) * 2 + b)];
            }
        std::size_t plain_length = 0;
        for (const present_style* style : {&plain, &copy, &shift}) {
            SCOPED_TRACE(std::string(k.name) + (style == &copy    ? ", copy"
                                                : style == &shift ? ", insert and delete"
                                                                  : ""));
            terminal_model term(80, 25);
            presenter_forget(state);
            term.feed(present(state, {before, 25, 0}, false, *style));
            const std::string moved = present(state, {after, 3, 4}, false, *style);
            term.feed(moved);
            expect_shows(term, after.data(), 3, 4, false, *style);
            if (style == &plain)
                plain_length = moved.size();
            EXPECT_LE(moved.size(), plain_length);
            if (style == &copy) {
                EXPECT_NE(moved.find("$v"), std::string::npos);
            }
            if (style == &shift) {
                EXPECT_EQ(moved.find("\x1b[P") != std::string::npos, k.down == 0);
            }
            // The copy sends none of the window's glyphs, only what it
            // uncovers; a row's delete and insert leave moves to send too.
            if (style == &copy) {
                EXPECT_LT(moved.size() * 3, plain_length * 2) << "the copy saves a third, at least";
            }
            if (style == &shift && k.down == 0) {
                EXPECT_LT(moved.size() * 4, plain_length * 3) << "deletes and inserts save a quarter, at least";
            }
        }
    }
}

// ---- The Linux console's pens ----------------------------------------------------------

// Every picture of the tour, after a page of every attribute, played on the
// console's own SGR rules, in its two setups of blink (bright background or
// blinking) and the presenter's two ways with bit 7: the console shows each.
// The pens of other terminals (90-97, 100-107, no bold) do not show there:
// the title's blue frame is the first to come out bright.
TEST_F(Presenter, LinuxConsolePensShowEveryPictureOfTheTour)
{
    const tour_result tour = run_tour(tour_keys('Y'), {"--speed", "pc", "--key-delay", "0"}, true);
    ASSERT_EQ(tour.status, 0) << tour.error;
    picture every{busy_page(3), 12, 40};
    for (int i = 0; i < page_bytes; i += 2)
        every.page[static_cast<std::size_t>(i) + 1] = static_cast<std::uint8_t>(i / 2);
    for (const bool bright : {false, true})
        for (const bool console : {true, false}) {
            SCOPED_TRACE(std::string(bright ? "bright backgrounds" : "blinking") +
                         (console ? ", console pens" : ", other terminals' pens"));
            present_style style;
            style.depth = color_depth::ansi16;
            style.erase = style.shift = true;
            style.blink_as_bright = bright;
            style.console_pens = console;
            linux_console_model con(80, 25, bright);
            presenter_forget(state);
            con.feed(present(state, every, false, style));
            std::string wrong = picture_mismatch(con.screen, every.page.data(), every.row, every.col, false, style);
            std::size_t first_wrong = wrong.empty() ? tour.frames.size() : 0;
            for (std::size_t i = 0; i < tour.frames.size() && wrong.empty(); ++i) {
                const screen_record& frame = tour.frames[i];
                const auto* page = reinterpret_cast<const std::uint8_t*>(frame.bytes.data());
                std::string bytes;
                present_picture(state, page, frame.cursor_row(), frame.cursor_col(), false, style, bytes);
                con.feed(bytes);
                wrong = picture_mismatch(con.screen, page, frame.cursor_row(), frame.cursor_col(), false, style);
                first_wrong = i;
            }
            EXPECT_EQ(con.errors, "");
            if (console)
                EXPECT_EQ(wrong, "") << "picture " << first_wrong;
            else
                EXPECT_NE(wrong, "") << "the console would show every picture without its own pens";
        }
}

TEST(PresentFeatures, KnownTerminalsEraseAndRepeatUnknownOnesNeither)
{
    struct case_ {
        const char* term;
        bool tmux, xterm;
        bool erase;
        repeat_glyphs repeat;
    };
    // The name xterm-256color alone gives erasing but no repeats; these need the xterm flag too. A
    // tmux-256color name is enough for ASCII repeats without the tmux flag, while a bare screen
    // gets nothing.
    const case_ cases[] = {
        {"xterm-256color", false, true, true, repeat_glyphs::all},
        {"xterm-256color", false, false, true, repeat_glyphs::none},
        {"screen-256color", true, false, false, repeat_glyphs::ascii},
        {"tmux-256color", false, false, false, repeat_glyphs::ascii},
        {"screen", false, false, false, repeat_glyphs::none},
        {"linux", false, false, true, repeat_glyphs::none},
        {"xterm-kitty", false, false, true, repeat_glyphs::all},
        {"vt100", false, false, false, repeat_glyphs::none},
        {"", false, false, false, repeat_glyphs::none},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(std::string(k.term) + (k.tmux ? " in tmux" : "") + (k.xterm ? " (xterm)" : ""));
        present_style style;
        // Set to the opposite of what is expected, so the test fails if present_features leaves
        // the field untouched.
        style.erase = !k.erase;
        present_features(style, k.term, k.tmux, k.xterm);
        EXPECT_EQ(style.erase, k.erase);
        EXPECT_EQ(style.repeat, k.repeat);
    }
}

} // namespace
