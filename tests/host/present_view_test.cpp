// tests/host/present_view_test.cpp -- where the presenter puts the page in
// terminals of other sizes (centred in black, at the top left, a band of rows
// that follows the cursor) and the host's own blinking.
// SPDX-License-Identifier: MIT

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/support/fixture.h"
#include "tests/support/terminal_model.h"

namespace {

using namespace tesseline;
using namespace tesseline::testing;

using page_t = std::vector<std::uint8_t>;
using vt = terminal_model;
using vt_cell = model_cell;

void put(page_t& p, int r, int c, std::uint8_t ch, std::uint8_t attr)
{
    p[static_cast<std::size_t>((r * screen_cols + c) * 2)] = ch;
    p[static_cast<std::size_t>((r * screen_cols + c) * 2 + 1)] = attr;
}

// A page whose every row differs from the others: glyphs and colours in runs.
page_t busy_page(unsigned seed)
{
    page_t p(page_bytes);
    unsigned x = seed * 2246822519u + 7;
    auto next = [&] { return x = x * 1664525u + 1013904223u, x >> 20; };
    std::uint8_t attr = 0x1F;
    for (int i = 0; i < page_bytes; i += 2) {
        if (next() % 5 == 0)
            attr = static_cast<std::uint8_t>(next());
        p[static_cast<std::size_t>(i)] = next() % 4 == 0 ? ' ' : static_cast<std::uint8_t>(next());
        p[static_cast<std::size_t>(i) + 1] = attr;
    }
    return p;
}

struct picture {
    page_t page;
    int row, col;
};

std::string present(presenter_state& state, const picture& pic, bool mono, const present_style& style,
                    bool blink_off = false)
{
    std::string out;
    present_picture(state, pic.page.data(), pic.row, pic.col, mono, style, out, blink_off);
    return out;
}

void expect_shows(const vt& term, const std::uint8_t* page, int cursor_row, int cursor_col, bool mono,
                  const present_style& style, const page_view& view, bool blink_off, bool black_around)
{
    EXPECT_EQ(picture_mismatch(term, page, cursor_row, cursor_col, mono, style, view, blink_off, black_around), "");
}

struct PresenterView : machine_test {
    presenter_state state; // large: kept off the stack
};

TEST(PageView, CentredInLargerTerminalsAndABandInShortOnes)
{
    struct case_ {
        int columns, rows;
        bool top_left;
        int cursor_row;
        page_view want;
    };
    const case_ cases[] = {
        {80, 25, false, 0, {0, 25, 0, 0}},
        {120, 40, false, 0, {0, 25, 7, 20}},
        {81, 26, false, 0, {0, 25, 0, 0}}, // the odd row and column go below and right
        {83, 28, false, 0, {0, 25, 1, 1}},
        {120, 40, true, 0, {0, 25, 0, 0}},
        {80, 24, false, 23, {0, 24, 0, 0}}, // the cursor within the top rows
        {80, 24, false, 24, {1, 24, 0, 0}}, // below them: the lowest rows
        {100, 20, false, 19, {0, 20, 0, 10}},
        {100, 20, false, 20, {5, 20, 0, 10}},
        {100, 20, true, 20, {5, 20, 0, 0}},
        {80, 20, false, 25, {0, 20, 0, 0}}, // a cursor off the screen counts as above
        {80, 20, false, -1, {0, 20, 0, 0}},
        {79, 25, false, 0, {0, 0, 0, 0}}, // cannot show the page
        {200, 19, false, 0, {0, 0, 0, 0}},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows) + (k.top_left ? " top left" : "") +
                     ", cursor row " + std::to_string(k.cursor_row));
        const page_view v = view_of_page(k.columns, k.rows, k.top_left, k.cursor_row);
        EXPECT_EQ(v.rows, k.want.rows);
        if (v.rows == 0)
            continue;
        EXPECT_EQ(v.first_row, k.want.first_row);
        EXPECT_EQ(v.top, k.want.top);
        EXPECT_EQ(v.left, k.want.left);
    }
}

// Page rows as a list, "0-22,24" (0-based), into a bit each.
std::uint32_t rows_of(const std::string& list)
{
    std::uint32_t rows = 0;
    for (std::size_t at = 0; at < list.size();) {
        std::size_t end = 0;
        const int first = std::stoi(list.substr(at), &end);
        at += end;
        int last = first;
        if (at < list.size() && list[at] == '-')
            last = std::stoi(list.substr(at + 1), &end), at += end + 1;
        for (int r = first; r <= last; ++r)
            rows |= 1u << r;
        at += at < list.size(); // the comma
    }
    return rows;
}

TEST(PageView, RowsKeptStandBesideABandThatFollowsTheCursor)
{
    // Each case's rows in view, in the terminal's order from its top, which
    // is the page's: page_cell_at and terminal_row_of must agree with it
    // both ways, and nothing else may be reached.
    struct case_ {
        int columns, rows;
        const char* keep;
        int cursor_row;
        const char* shown;
        int first_row;
    };
    const case_ cases[] = {
        {80, 24, "24", 0, "0-22,24", 0},       // a status line under the top rows
        {80, 24, "24", 23, "1-24", 1},         // the cursor on the row left out: the lowest
        {80, 24, "24", 24, "0-22,24", 0},      // a cursor on the kept row counts as above
        {80, 24, "24", 25, "0-22,24", 0},      // and so does one off the screen
        {100, 20, "0,24", 12, "0-18,24", 1},   // a title above too, centred in the columns
        {100, 20, "0,24", 20, "0,6-24", 6},    // the lowest: the title at the top
        {80, 24, "12", 0, "0-23", 0},          // a kept row the band reaches anyway
        {80, 24, "12", 24, "1-24", 1},
        {80, 24, "3", 24, "1-24", 1},          // one the lowest band passes over, kept at the top
        {80, 20, "0-15", 18, "0-19", 16},      // so many kept that the band goes a band at a time
        {80, 20, "0-15", 20, "0-15,20-23", 20},
        {80, 20, "0-15", 24, "0-15,21-24", 21},
        {80, 20, "0-19", 24, "5-24", 5},       // no row left for the band: none kept
        {80, 25, "24", 0, "0-24", 0},          // the whole page: nothing left out
        {120, 40, "24", 0, "0-24", 0},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows) + ", keep " + k.keep + ", cursor row " +
                     std::to_string(k.cursor_row));
        const page_view v = view_of_page(k.columns, k.rows, false, k.cursor_row, rows_of(k.keep));
        EXPECT_EQ(v.first_row, k.first_row);
        const std::uint32_t shown = rows_of(k.shown);
        EXPECT_EQ(v.rows, std::popcount(shown));
        int terminal_row = v.top;
        for (int r = 0; r < screen_rows; ++r) {
            const bool in_view = (shown >> r & 1u) != 0;
            EXPECT_EQ(terminal_row_of(v, r), in_view ? terminal_row : -1) << "page row " << r;
            if (!in_view)
                continue;
            for (const int col : {0, 79}) {
                int got_row = -1, got_col = -1;
                EXPECT_TRUE(page_cell_at(v, terminal_row, v.left + col, got_row, got_col));
                EXPECT_EQ(got_row, r) << "terminal row " << terminal_row;
                EXPECT_EQ(got_col, col);
            }
            ++terminal_row;
        }
        int row = 0, col = 0;
        EXPECT_FALSE(page_cell_at(v, v.top - 1, v.left, row, col)) << "above the page";
        EXPECT_FALSE(page_cell_at(v, terminal_row, v.left, row, col)) << "below the page";
        EXPECT_FALSE(page_cell_at(v, v.top, v.left + 80, row, col)) << "right of the page";
        if (v.left > 0) {
            EXPECT_FALSE(page_cell_at(v, v.top, v.left - 1, row, col)) << "in the margin";
        }
    }
}

// The styles that reach the cells around the page in different ways: a clear
// in black (erase) or blanks written out.
const present_style around_styles[] = {
    {color_depth::truecolor, false, false, false, true, repeat_glyphs::all},
    {color_depth::ansi16, false, false, false, false, repeat_glyphs::ascii},
    {color_depth::ansi256, true, false, true, false, repeat_glyphs::none},
};

TEST_F(PresenterView, LargerTerminalsShowThePageCentredInBlack)
{
    struct case_ {
        int columns, rows;
        bool top_left;
    };
    const case_ sizes[] = {{100, 30, false}, {81, 26, false}, {132, 43, false}, {120, 40, true}};
    for (const case_& k : sizes) {
        for (const present_style& base : around_styles) {
            present_style style = base;
            style.top_left = k.top_left;
            SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows) + (k.top_left ? " top left" : "") +
                         ", erase " + std::to_string(style.erase) + ", depth " +
                         std::to_string(static_cast<int>(style.depth)));
            vt term(k.columns, k.rows);
            term.feed("\x1b[1;1Hleft over from before\x1b[40;2Hand here");
            presenter_forget(state);
            presenter_resize(state, k.columns, k.rows);
            const page_view view = view_of_page(k.columns, k.rows, k.top_left, 0);
            const picture first{busy_page(11), 0, 79}, second{busy_page(12), 24, 0};
            term.feed(present(state, first, false, style));
            expect_shows(term, first.page.data(), first.row, first.col, false, style, view, false, true);
            term.feed(present(state, second, false, style));
            expect_shows(term, second.page.data(), second.row, second.col, false, style, view, false, true);
            EXPECT_EQ(present(state, second, false, style), "");
        }
    }
}

TEST_F(PresenterView, ShortTerminalsShowABandThatSwitchesWithTheCursor)
{
    for (const int rows : {24, 22, 20}) {
        for (const int columns : {80, 97}) {
            for (const present_style& style : around_styles) {
                SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows) + ", erase " +
                             std::to_string(style.erase));
                vt term(columns, rows);
                presenter_forget(state);
                presenter_resize(state, columns, rows);
                // Top band, the lowest (the cursor below the top rows), a
                // change while there, then the cursor off the screen: top.
                const picture steps[] = {
                    {busy_page(21), 2, 5},  {busy_page(21), 24, 70}, {busy_page(22), rows, 0},
                    {busy_page(22), 25, 0}, {busy_page(23), 0, 0},
                };
                int step = 0;
                for (const picture& pic : steps) {
                    SCOPED_TRACE("step " + std::to_string(step++));
                    const std::string sent = present(state, pic, false, style);
                    if (step > 1) {
                        EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos) << "a band switch draws over, not clears";
                    }
                    term.feed(sent);
                    expect_shows(term, pic.page.data(), pic.row, pic.col, false, style,
                                 view_of_page(columns, rows, false, pic.row), false, columns > screen_cols);
                }
            }
        }
    }
}

TEST_F(PresenterView, AChangeOfStyleRedrawsEveryView)
{
    // Each picture in another style, the band switching with it: every cell
    // and the black around the page in the new style's colours, and no line
    // feed that would scroll (the model counts one as an error).
    struct case_ {
        int columns, rows;
    };
    const case_ sizes[] = {{80, 25}, {80, 20}, {100, 30}, {97, 22}};
    const present_style styles[] = {
        {color_depth::ansi256, false, false, false, false, repeat_glyphs::none},
        {color_depth::truecolor, true, false, true, false, repeat_glyphs::none},
        {color_depth::ansi16, false, false, false, true, repeat_glyphs::all, true, true},
        {color_depth::ansi256, false, true, false, true, repeat_glyphs::ascii, false, true},
    };
    for (const case_& k : sizes) {
        SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows));
        vt term(k.columns, k.rows);
        presenter_forget(state);
        presenter_resize(state, k.columns, k.rows);
        const bool sized = k.columns > screen_cols || k.rows > screen_rows;
        int step = 0;
        for (const present_style& style : styles) {
            SCOPED_TRACE("style " + std::to_string(step));
            const picture pic{busy_page(static_cast<unsigned>(51 + step / 2)), step % 2 ? 24 : 2, 7};
            term.feed(present(state, pic, false, style));
            expect_shows(term, pic.page.data(), pic.row, pic.col, false, style,
                         view_of_page(k.columns, k.rows, false, pic.row), false, sized);
            ++step;
        }
    }
}

TEST_F(PresenterView, SlidesMoveTheTerminalsCellsWhereThePageStands)
{
    // A window slides right, down, left and up over a busy page, centred in
    // a larger terminal and in the lowest band of a short one: the copy and
    // the deletes and inserts land on the page's cells, never beside them,
    // and none reaches past the band.
    struct case_ {
        int columns, rows;
        int cursor_row; // in the band's rows
    };
    const case_ sizes[] = {{100, 30, 3}, {80, 22, 23}, {97, 20, 24}};
    present_style copy{color_depth::ansi256, false, false, false, true, repeat_glyphs::all, true, false};
    present_style shift{color_depth::ansi16, false, false, false, false, repeat_glyphs::ascii, false, true};
    const int moves[][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    for (const case_& k : sizes) {
        for (const present_style* style : {&copy, &shift}) {
            SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows) +
                         (style == &copy ? ", copy" : ", insert and delete"));
            vt term(k.columns, k.rows);
            presenter_forget(state);
            presenter_resize(state, k.columns, k.rows);
            const page_t under = busy_page(41);
            int top = 4, left = 20;
            std::size_t moved = 0;
            for (int step = 0; step <= 5; ++step) {
                if (step > 0) {
                    top += moves[step - 1][0];
                    left += moves[step - 1][1];
                }
                picture pic{under, k.cursor_row, 7};
                for (int r = 0; r < 16; ++r)
                    for (int c = 0; c < 50; ++c)
                        put(pic.page, top + r, left + c,
                            static_cast<std::uint8_t>(r == 0 || r == 15 ? 0xC4 : 'a' + (r * 3 + c) % 26), 0x4E);
                const std::string sent = present(state, pic, false, *style);
                moved += sent.find("$v") != std::string::npos || sent.find("\x1b[P") != std::string::npos;
                term.feed(sent);
                expect_shows(term, pic.page.data(), pic.row, pic.col, false, *style,
                             view_of_page(k.columns, k.rows, false, pic.row), false, true);
            }
            EXPECT_GE(moved, style == &copy ? 5u : 3u);
        }
    }
}

TEST_F(PresenterView, RowsKeptBesideTheBandShowWhereverTheCursorGoes)
{
    // The band switching under a kept status line (and a kept title), the
    // cursor going down, onto the kept row, off the screen and back, and a
    // window sliding over the seam between the band and the kept rows: every
    // picture right where the view puts it, the moves of the terminal's cells
    // too, and no band switch clearing the terminal.
    struct case_ {
        int columns, rows;
        const char* keep;
    };
    const case_ sizes[] = {{80, 24, "24"}, {80, 20, "0,24"}, {97, 22, "23-24"}};
    present_style copy{color_depth::ansi256, false, false, false, true, repeat_glyphs::all, true, false};
    present_style shift{color_depth::ansi16, false, false, false, false, repeat_glyphs::ascii, false, true};
    const present_style* styles[] = {&around_styles[0], &around_styles[1], &around_styles[2], &copy, &shift};
    for (const case_& k : sizes) {
        for (std::size_t s = 0; s < std::size(styles); ++s) {
            present_style style = *styles[s];
            style.keep_rows = rows_of(k.keep);
            SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows) + ", keep " + k.keep +
                         ", style " + std::to_string(s));
            vt term(k.columns, k.rows);
            presenter_forget(state);
            presenter_resize(state, k.columns, k.rows);
            std::vector<picture> steps = {{busy_page(61), 2, 5},  {busy_page(61), 23, 70}, {busy_page(62), 24, 0},
                                          {busy_page(62), 22, 9}, {busy_page(63), 25, 0},  {busy_page(63), 3, 79}};
            // A window sliding right and down over the top band's end, the
            // rows it leaves out and the kept rows below them.
            const int moves[][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            int top = 14, left = 10;
            for (const auto& move : moves) {
                top += move[0];
                left += move[1];
                picture pic{busy_page(64), 2, 1};
                for (int r = 0; r < 10; ++r)
                    for (int c = 0; c < 40; ++c)
                        if (top + r < screen_rows)
                            put(pic.page, top + r, left + c,
                                static_cast<std::uint8_t>(r == 0 ? 0xCD : 'a' + (r * 5 + c) % 26), 0x5F);
                steps.push_back(pic);
            }
            std::size_t step = 0, moved = 0;
            for (const picture& pic : steps) {
                SCOPED_TRACE("step " + std::to_string(step++));
                const std::string sent = present(state, pic, false, style);
                moved += sent.find("$v") != std::string::npos || sent.find("\x1b[P") != std::string::npos;
                if (step > 1) {
                    EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos) << "a band switch draws over, not clears";
                }
                term.feed(sent);
                const page_view view = view_of_page(k.columns, k.rows, false, pic.row, style.keep_rows);
                EXPECT_EQ(state.view.first_row, view.first_row);
                EXPECT_EQ(state.view.kept, view.kept);
                expect_shows(term, pic.page.data(), pic.row, pic.col, false, style, view, false,
                             k.columns > screen_cols);
            }
            if (style.copy || style.shift) {
                EXPECT_GE(moved, 2u) << "the slide went as moves of the terminal's cells";
            }
        }
    }
}

TEST_F(PresenterView, RowsToKeepChangeNothingWhereTheWholePageShows)
{
    // The same bytes as without rows to keep, picture after picture, in a
    // terminal of 25 rows and in a larger one.
    static presenter_state plain_state;
    for (const int rows : {25, 30}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        presenter_forget(state);
        presenter_forget(plain_state);
        presenter_resize(state, 90, rows);
        presenter_resize(plain_state, 90, rows);
        present_style keeping = around_styles[0];
        keeping.keep_rows = rows_of("0,24");
        for (const picture& pic : {picture{busy_page(71), 24, 3}, picture{busy_page(72), 0, 0}}) {
            const std::string want = present(plain_state, pic, false, around_styles[0]);
            EXPECT_EQ(present(state, pic, false, keeping), want);
        }
    }
}

TEST_F(PresenterView, TooSmallTerminalGetsNothing)
{
    presenter_forget(state);
    presenter_resize(state, 79, 40);
    EXPECT_EQ(present(state, {busy_page(1), 0, 0}, false, present_style{}), "");
    presenter_resize(state, 90, 19);
    EXPECT_EQ(present(state, {busy_page(1), 0, 0}, false, present_style{}), "");
    // Large enough again: the whole picture, from a cleared terminal.
    presenter_resize(state, 80, 25);
    vt term(80, 25);
    term.feed("junk");
    const picture pic{busy_page(1), 0, 0};
    term.feed(present(state, pic, false, present_style{}));
    expect_shows(term, pic.page.data(), 0, 0, false, present_style{}, page_view{}, false, false);
}

TEST_F(PresenterView, HostBlinkingHidesExactlyTheBlinkingCellsInTheOffPhase)
{
    // Blinking cells among steady ones, on both adapters (the monochrome
    // adapter's underlined blinking cell loses its underline too).
    page_t page = busy_page(31);
    for (int i = 1; i < page_bytes; i += 2)
        page[static_cast<std::size_t>(i)] &= 0x7F;
    for (int r = 0; r < screen_rows; r += 3)
        for (int c = r % 7; c < screen_cols; c += 5)
            put(page, r, c, static_cast<std::uint8_t>('A' + c % 26),
                static_cast<std::uint8_t>(0x80 | (r * 16 + c) % 128));
    put(page, 1, 1, 'U', 0x81);
    put(page, 2, 40, 'S', 0x1E); // steady, on a row with no blinking cell
    struct case_ {
        const char* name;
        present_style style;
        bool mono;
        int columns, rows;
    };
    present_style truecolor{color_depth::truecolor, false, false, false, true, repeat_glyphs::all};
    truecolor.host_blink = true;
    present_style ascii16{color_depth::ansi16, true, false, true, false, repeat_glyphs::none};
    ascii16.host_blink = true;
    const case_ cases[] = {
        {"truecolor, 80 x 25", truecolor, false, 80, 25},
        {"16 colours, ascii, sync, centred", ascii16, false, 100, 30},
        {"monochrome, a band", truecolor, true, 80, 22},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.name);
        vt term(k.columns, k.rows);
        presenter_forget(state);
        presenter_resize(state, k.columns, k.rows);
        const picture pic{page, 3, 3};
        const page_view view = view_of_page(k.columns, k.rows, false, pic.row);
        const bool sized = k.columns > screen_cols || k.rows > screen_rows;
        term.feed(present(state, pic, k.mono, k.style, false));
        expect_shows(term, page.data(), pic.row, pic.col, k.mono, k.style, view, false, sized);
        EXPECT_EQ(present(state, pic, k.mono, k.style, false), "") << "the same phase again";

        // A steady cell scribbled on behind the presenter's back stays as it
        // is: a phase change sends the blinking cells alone.
        const int steady_r = 2, steady_c = 40;
        vt_cell& scribble = term.at(steady_r - view.first_row + view.top, steady_c + view.left);
        const vt_cell kept = scribble;
        scribble.ch = U'@';
        for (const bool off : {true, false, true}) {
            SCOPED_TRACE(off ? "off" : "on");
            const std::string sent = present(state, pic, k.mono, k.style, off);
            EXPECT_FALSE(sent.empty());
            term.feed(sent);
            EXPECT_EQ(scribble.ch, U'@');
            scribble = kept;
            expect_shows(term, page.data(), pic.row, pic.col, k.mono, k.style, view, off, sized);
            scribble.ch = U'@';
        }
        scribble = kept;
    }

    // No blinking cell, or no host blinking: a phase changes nothing.
    present_style plain = truecolor;
    plain.host_blink = false;
    presenter_forget(state);
    present(state, {page, 0, 0}, false, plain);
    EXPECT_EQ(present(state, {page, 0, 0}, false, plain, true), "");
    presenter_forget(state);
    present(state, {busy_page(2), 0, 0}, false, truecolor);
    page_t steady = busy_page(2);
    for (int i = 1; i < page_bytes; i += 2)
        steady[static_cast<std::size_t>(i)] &= 0x7F;
    present(state, {steady, 0, 0}, false, truecolor);
    EXPECT_EQ(present(state, {steady, 0, 0}, false, truecolor, true), "");
}

} // namespace
