// tests/face/draw_test.cpp -- the face's drawing: text and cells written in
// colours of their own without moving or scrolling, on the screen and in a
// window; boxes, bars and scrolls against the C-style calls; the saved
// rectangle; the cursor hidden and shown.
// SPDX-License-Identifier: MIT

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <tesseline/face.h>
#include <tesseline/screen.h>

#include "sys/sys.h"
#include "tests/support/fixture.h"
#include "win/win.h"

namespace tesseline {
namespace {

using namespace tesseline::face;
using FaceDraw = testing::machine_test;

// The page with the cells of row (1-based) from col for length cells taken
// out, so that a test can say "nothing else changed".
std::string page_without(const std::string& page, int row, int col, int length)
{
    // A row is 160 bytes, two to a cell: the code, then its attribute. Row 25, column 75 and
    // length 6 give offset 24 * 160 + 74 * 2 = 3988 and 12 bytes, which end exactly at byte 4000,
    // the page's end. The rest closes up over the gap, so two pages can be compared only when both
    // were cut with the same arguments.
    std::string rest = page;
    rest.erase(static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2), static_cast<std::size_t>(length * 2));
    return rest;
}

// ---- Writing at a cell ----------------------------------------------------------------

TEST_F(FaceDraw, WriteAtClipsAtTheRowsEndsAndNeverMovesOrScrolls)
{
    struct write_case {
        const char* what;
        int row, col;
        std::string text;
        int first_col;      // where the written cells start (0: none written)
        std::string cells;  // the codes written there
    };
    // Clipping drops cells and does not shift the text: begun at column -2, "abc" falls on columns
    // -2, -1 and 0, so "d" is the first to show, at column 1. From column 75 six characters fit.
    // In the UTF-8 case the euro has no glyph and becomes a question mark, but still takes its
    // cell.
    const write_case cases[] = {
        {"to the bottom-right cell and past it", 25, 75, "0123456789", 75, "012345"},
        {"the bottom-right cell alone", 25, 80, "Z", 80, "Z"},
        {"begun left of column 1", 3, -2, "abcdef", 1, "def"},
        {"controls are glyphs", 4, 1, "a\nb\r\t", 1, "a\nb\r\t"},
        {"UTF-8 as code page 437", 5, 10, "\xe2\x95\x94\xe2\x95\x90\xe2\x82\xac", 10, "\xC9\xCD?"},
        {"a NUL ends the text", 6, 1, std::string("ab\0cd", 5), 1, "ab"},
        {"a row off the screen", 26, 1, "lost", 0, ""},
        {"a row above it", 0, 1, "lost", 0, ""},
        {"begun past column 80", 7, 81, "lost", 0, ""},
    };
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the cases share one test body, so each needs a machine and a pattern of its own;
        // otherwise it would see the cells written by the case before.
        testing::reset_machine();
        testing::fill_pattern();
        locate(12, 34);
        // Differs from the 0x1E that the call writes, so a write that took the current colour, or
        // left its own behind, would show.
        current_color = 0x4F;
        const std::string before = testing::page_bytes_now();
        // Text clipped away entirely still counts as success; the result is true for the rows and
        // columns off the screen too.
        EXPECT_TRUE(write_at(c.row, c.col, c.text, colour::yellow, colour::blue));
        EXPECT_EQ(testing::cursor_1based(), std::make_pair(12, 34));
        EXPECT_EQ(current_color, 0x4F);
        const std::string after = testing::page_bytes_now();
        const int length = static_cast<int>(c.cells.size());
        if (c.first_col == 0) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(testing::row_chars(c.row, c.first_col, length), c.cells);
        // Yellow is 14 and blue is 1, so the attribute is 1 * 16 + 14 = 0x1E.
        for (int k = 0; k < length; ++k)
            EXPECT_EQ(testing::attr_at(c.row, c.first_col + k), 0x1E);
        EXPECT_EQ(page_without(after, c.row, c.first_col, length), page_without(before, c.row, c.first_col, length));
    }
}

TEST_F(FaceDraw, PutCellWritesOneGlyphInItsColours)
{
    locate(2, 2);
    // The bottom-right cell is the one where ordinary printing would carry the cursor off the page
    // and scroll. White on red is 4 * 16 + 15 = 0x4F.
    EXPECT_TRUE(put_cell(25, 80, 0xDB, colour::white, colour::red));
    // The glyph may also be given as UTF-8: U+263A is code 1 in code page 437. With no background
    // named it is black, hence the attribute 0x0A.
    EXPECT_TRUE(put_cell(1, 1, "\xe2\x98\xba", colour::light_green));
    EXPECT_EQ(testing::char_at(25, 80), 0xDB);
    EXPECT_EQ(testing::attr_at(25, 80), 0x4F);
    EXPECT_EQ(testing::char_at(1, 1), 0x01);
    EXPECT_EQ(testing::attr_at(1, 1), 0x0A);
    EXPECT_EQ(testing::first_cell_not_blank(0x07, 2), "25,80"); // nothing scrolled
    EXPECT_EQ(testing::cursor_1based(), std::make_pair(2, 2));
    const std::string page = testing::page_bytes_now();
    // Codes run from 0 to 255, so 256 and -1 are the nearest values outside. An empty string names
    // no glyph, and 65536 + 3 would turn into row 3 if it were cut to 16 bits.
    EXPECT_FALSE(put_cell(3, 3, 256, colour::white));
    EXPECT_FALSE(put_cell(3, 3, -1, colour::white));
    EXPECT_FALSE(put_cell(3, 3, "", colour::white));
    EXPECT_FALSE(put_cell(65536 + 3, 3, 'x', colour::white));
    EXPECT_EQ(testing::page_bytes_now(), page);
}

// ---- Writing in a window ----------------------------------------------------------------

TEST_F(FaceDraw, WindowWriteAtRaisesClipsAndPutsBothCursorsBack)
{
    // The frame takes rows 5 and 9 and columns 10 and 30, which leaves an inside of 3 rows by 19
    // columns, starting at screen row 6, column 11. The positions below are counted from there.
    text_window under(5, 10, 9, 30, colour::white, colour::blue);
    under.print("first\nsecond");
    // Covers the first window completely, so nothing written there could be seen unless the call
    // brought that window up.
    text_window over(1, 1, 20, 60);
    over.locate(3, 3);
    const position kept = under.cursor();

    // Into the inside's last row, over its last cell and past it.
    EXPECT_TRUE(under.write_at(3, 15, "0123456789", colour::black, colour::cyan));
    EXPECT_TRUE(under.is_on_top());
    EXPECT_EQ(under.cursor(), kept);
    // The hardware cursor is where bringing the window up put it: at the
    // window's cursor (inside row 2, column 7: screen row 7, column 17).
    EXPECT_EQ(testing::cursor_1based(), std::make_pair(7, 17));
    // Inside row 3, column 15 is screen row 8, column 25. The inside ends at column 29, so five of
    // the ten digits fit and the sixth would have hit the frame.
    EXPECT_EQ(testing::row_chars(8, 25, 5), "01234");
    EXPECT_EQ(testing::attr_at(8, 29), 0x30);
    EXPECT_EQ(testing::char_at(8, 30), 0xBA); // the frame stands
    EXPECT_EQ(testing::row_chars(6, 11, 6), "first "); // and nothing scrolled
    EXPECT_EQ(testing::row_chars(7, 11, 6), "second");
    EXPECT_EQ(current_color, 7);

    // On top already: the cursor stays wherever it is, and a row or column
    // outside the inside writes nothing.
    locate(22, 70);
    // The page is taken with the window already on top, so the three calls that follow have no
    // reason to redraw anything and must leave every byte alone.
    const std::string page = testing::page_bytes_now();
    // The inside has rows 1 to 3 and columns 1 to 19, so row 4, row 0 and column 20 each lie one
    // step outside, on the frame. As on the screen, clipping everything is not a failure.
    EXPECT_TRUE(under.write_at(4, 1, "frame", colour::red));
    EXPECT_TRUE(under.write_at(0, 1, "frame", colour::red));
    EXPECT_TRUE(under.write_at(1, 20, "frame", colour::red));
    EXPECT_EQ(testing::page_bytes_now(), page);
    EXPECT_TRUE(under.write_at(1, -1, "abc", colour::red));
    // From column -1, "a" and "b" are clipped, though "b" would have landed on the frame, and "c"
    // replaces the "f" of "first". The literal is in two parts because "c" is a hex digit and
    // would otherwise be read into the escape.
    EXPECT_EQ(testing::row_chars(6, 10, 3), "\xBA" "ci");
    EXPECT_EQ(testing::cursor_1based(), std::make_pair(22, 70));
    EXPECT_FALSE(under.write_at(65536 + 1, 1, "x", colour::red));
}

TEST_F(FaceDraw, WindowPrintInColoursForOneCall)
{
    text_window under(5, 10, 9, 30, colour::white, colour::blue);
    text_window over(1, 1, 20, 60);
    // Two things could take the wrong colour here: the redraw that brings the window up, and the
    // window's stored attribute, which later prints use. The colours given must reach only the two
    // letters.
    EXPECT_TRUE(under.print("ab", colour::yellow, colour::red));
    // The frame redrawn as it came up is in the window's own colour.
    EXPECT_EQ(testing::attr_at(5, 10), 0x1F);
    EXPECT_EQ(testing::attr_at(6, 11), 0x4E);
    EXPECT_EQ(window_table[under.id()].attribute, 0x1F);
    under.print("c");
    EXPECT_EQ(testing::attr_at(6, 13), 0x1F);
    EXPECT_EQ(under.cursor(), (position{1, 4}));
}

// ---- Boxes, bars and scrolls: as the C-style calls draw ----------------------------------

TEST_F(FaceDraw, DrawsAsTheCStyleCallsCellForCell)
{
    // Both members do the same drawing; the loop runs them from identical starting states and
    // compares the results. The face's call also reports success, which the C-style one has no way
    // to do here.
    struct draw_case {
        const char* what;
        std::function<bool()> face;
        std::function<void()> c_style;
    };
    // The bars are measured to end on the screen's edge: 41 + 40 - 1 = 80 and 3 + 23 - 1 = 25. A
    // scroll of 257 lines must clear the rectangle, as the C-style count of 0 does; cut to 8 bits
    // it would be a scroll by 1.
    const draw_case cases[] = {
        {"double box", [] { return draw_box(3, 4, 12, 40); }, [] { box(3, 4, 12, 40); }},
        {"single box", [] { return draw_box(3, 4, 12, 40, frame_lines::single_lines); },
         [] { minor_box(3, 4, 12, 40); }},
        {"box on the screen's edges", [] { return draw_box(1, 1, 25, 80); }, [] { box(1, 1, 25, 80); }},
        {"exploding box", [] { return exploding_box(2, 5, 20, 70); }, [] { window(2, 5, 20, 70); }},
        {"horizontal bar to column 80", [] { return horizontal_bar(25, 41, 40, 0xCD); },
         [] {
             // The C-style bars start at the cursor, so it has to be placed first; the face's
             // calls take the row and column themselves.
             locate(25, 41);
             h_bar(40, 0xCD);
         }},
        {"horizontal bar of UTF-8", [] { return horizontal_bar(2, 2, 5, "\xe2\x96\x91"); },
         [] {
             locate(2, 2);
             h_bar(5, 0xB0);
         }},
        {"vertical bar", [] { return vertical_bar(3, 80, 23, "\xe2\x94\x82"); },
         [] {
             locate(3, 80);
             v_bar(23, 0xB3);
         }},
        {"scroll up", [] { return scroll_up(2, 2, 20, 60, 3); }, [] { scroll(2, 2, 20, 60, 3, 0); }},
        {"scroll down", [] { return scroll_down(2, 2, 20, 60); }, [] { scroll(2, 2, 20, 60, 1, 1); }},
        {"scroll far past the height", [] { return scroll_up(2, 2, 20, 60, 257); }, [] { scroll(2, 2, 20, 60, 0, 0); }},
        {"clear a rectangle", [] { return clear_rectangle(5, 5, 6, 79); }, [] { scroll(5, 5, 6, 79, 0, 0); }},
    };
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::reset_machine();
        testing::fill_pattern(3);
        current_color = 0x5B;
        locate(9, 9);
        c.c_style();
        const std::string expected = testing::page_bytes_now();
        const auto expected_cursor = testing::cursor_1based();

        // The second run must begin exactly as the first did, with the same pattern number, colour
        // and cursor, or the comparison would say nothing about the drawing.
        testing::reset_machine();
        testing::fill_pattern(3);
        current_color = 0x5B;
        locate(9, 9);
        EXPECT_TRUE(c.face());
        EXPECT_EQ(testing::page_bytes_now(), expected);
        // Compared with the C-style result and not with 9,9, because a bar leaves the cursor where
        // it ended.
        EXPECT_EQ(testing::cursor_1based(), expected_cursor);
        EXPECT_EQ(current_color, 0x5B);
    }
}

TEST_F(FaceDraw, RefusesWhatTheDrawingCallsCannotTake)
{
    testing::fill_pattern();
    locate(9, 9);
    const std::string page = testing::page_bytes_now();
    // Cut to 16 bits, 65536 + 10 would be a usable 10 and 65536 + 5 a usable 5, so the ints have
    // to be checked before they are narrowed. The others fail on a code above 255, an empty glyph
    // or a negative line count.
    EXPECT_FALSE(draw_box(1, 1, 65536 + 10, 20));
    EXPECT_FALSE(exploding_box(-40000, 1, 10, 20));
    EXPECT_FALSE(horizontal_bar(1, 1, 65536 + 5, 'x'));
    EXPECT_FALSE(horizontal_bar(1, 1, 5, 300));
    EXPECT_FALSE(vertical_bar(1, 1, 5, ""));
    EXPECT_FALSE(scroll_up(1, 1, 10, 10, -1));
    EXPECT_FALSE(scroll_down(1, 1, 1 << 20, 10));
    EXPECT_FALSE(clear_rectangle(1, 1 << 17, 10, 10));
    EXPECT_EQ(testing::page_bytes_now(), page);
    EXPECT_EQ(testing::cursor_1based(), std::make_pair(9, 9));
}

// ---- The saved rectangle ------------------------------------------------------------------

TEST_F(FaceDraw, SavedRectanglePutsBackExactlyWhenItEndsOnlyOnce)
{
    // Each run starts with the rectangle saved and the screen already cleared, and the object
    // still ends after it returns. The put_back flag therefore describes the screen after that end
    // as well.
    struct ending_case {
        const char* what;
        bool put_back; // the saved cells are on the screen at the end
        void (*run)(saved_rectangle& saved);
    };
    const ending_case cases[] = {
        {"at its end", true, [](saved_rectangle&) {}},
        {"restored early, then drawn over", false,
         [](saved_rectangle& saved) {
             // Restoring uses the saved cells up: the object becomes empty, a second restore is
             // refused, and its end has nothing left to draw.
             EXPECT_TRUE(saved.restore());
             EXPECT_FALSE(saved);
             EXPECT_FALSE(saved.restore());
             current_color = 0x07;
             clear_rectangle(1, 1, 25, 80); // what its end must not undo
             current_color = 0x12;
         }},
        {"released", false,
         [](saved_rectangle& saved) {
             // Letting go gives up the cells without drawing them. The allocation count after the
             // block confirms that their memory went as well.
             EXPECT_TRUE(saved.release());
             EXPECT_FALSE(saved.release());
         }},
        {"moved into another that lives on", true,
         [](saved_rectangle& saved) {
             // The new owner ends when this function returns, so the cells come back at that
             // point; the emptied source must then do nothing at its own end.
             saved_rectangle other = std::move(saved);
             EXPECT_FALSE(saved);
             EXPECT_EQ(other.area(), (rectangle{3, 70, 25, 80}));
         }},
    };
    for (const ending_case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::reset_machine();
        testing::fill_pattern(7);
        locate(2, 2);
        current_color = 0x12;
        const std::string before = testing::page_bytes_now();
        {
            saved_rectangle saved(3, 70, 25, 80);
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved.area(), (rectangle{3, 70, 25, 80}));
            // The clear fills with the current colour, so 0x07 is set just for it, and 0x12 is put
            // back so that the check at the end can tell whether saving or restoring changed it.
            current_color = 0x07;
            clear_rectangle(1, 1, 25, 80);
            current_color = 0x12;
            c.run(saved);
        }
        const std::string after = testing::page_bytes_now();
        std::string expected(page_bytes, '\0');
        for (int i = 0; i < page_bytes; i += 2) {
            const int row = i / 160 + 1, col = i % 160 / 2 + 1;
            // Two comparisons are enough because the rectangle reaches the bottom and right edges.
            // Its first byte is i = 458: 458 / 160 + 1 is row 3, and 458 % 160 / 2 + 1 is column
            // 70.
            const bool inside = row >= 3 && col >= 70;
            expected[static_cast<std::size_t>(i)] = c.put_back && inside ? before[static_cast<std::size_t>(i)] : ' ';
            expected[static_cast<std::size_t>(i + 1)] =
                c.put_back && inside ? before[static_cast<std::size_t>(i + 1)] : '\x07';
        }
        EXPECT_EQ(after, expected);
        EXPECT_EQ(testing::cursor_1based(), std::make_pair(2, 2));
        EXPECT_EQ(current_color, 0x12);
        EXPECT_EQ(live_allocations(), 0);
    }
}

TEST_F(FaceDraw, SavedRectangleAssignedPutsItsOwnBackFirst)
{
    testing::fill_pattern(5);
    const std::string before = testing::page_bytes_now();
    saved_rectangle kept(1, 1, 2, 10);
    saved_rectangle other(10, 1, 12, 80);
    clear_rectangle(1, 1, 25, 80);
    kept = std::move(other); // rows 1 and 2 come back now; rows 10-12 at kept's end
    EXPECT_EQ(testing::page_bytes_now().substr(0, 20), before.substr(0, 20));
    // Assignment hands over the second rectangle without drawing it, so row 10 must still be blank
    // here.
    EXPECT_EQ(testing::row_chars(10, 1, 3), "   ");
    // Assigning an empty object is a way to make the held cells come back at once. Row 10 begins
    // at byte 9 * 160, and the three rows are 3 * 160 bytes.
    kept = saved_rectangle();
    EXPECT_EQ(testing::page_bytes_now().substr(9 * 160, 3 * 160), before.substr(9 * 160, 3 * 160));
    EXPECT_EQ(live_allocations(), 0);
}

TEST_F(FaceDraw, SavedRectangleOffTheScreenOrWithoutMemoryIsEmpty)
{
    const struct {
        const char* what;
        int top, left, bottom, right;
    } cases[] = {
        {"below row 25", 20, 1, 26, 10}, {"left of column 1", 1, 0, 5, 10}, {"upside down", 9, 1, 5, 10},
        {"outside 16 bits", 1, 1, 5, 65536 + 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saved_rectangle saved(c.top, c.left, c.bottom, c.right);
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.area(), rectangle{});
    }
    // Makes the next allocation fail. The rectangle itself is valid, so the lack of memory is the
    // only reason for the object to be empty.
    fail_allocation(1);
    saved_rectangle starved(1, 1, 5, 5);
    EXPECT_FALSE(starved);
    EXPECT_FALSE(starved.restore());
    EXPECT_EQ(live_allocations(), 0);
}

// ---- The cursor -----------------------------------------------------------------------------

TEST_F(FaceDraw, HiddenCursorLiesBeyondThePageAndComesBackWhereItWas)
{
    locate(25, 80);
    EXPECT_FALSE(cursor_hidden());
    hide_cursor();
    EXPECT_TRUE(cursor_hidden());
    int row = 0, col = 0;
    read_cursor(row, col);
    // The position read is counted from 0: the last cell is 24 * 80 + 79 = 1999, so 2000 is the
    // first one past the page.
    EXPECT_GE(row * 80 + col, 2000);
    hide_cursor(); // hidden already: stays as it is
    // Writing at a cell leaves the cursor alone, and that includes a hidden one: neither call may
    // bring it back into view.
    write_at(25, 1, "status", colour::black, colour::cyan);
    put_cell(1, 1, 'x', colour::white);
    EXPECT_TRUE(cursor_hidden());
    show_cursor();
    EXPECT_EQ(testing::cursor_1based(), std::make_pair(25, 80));
    show_cursor(); // shown already: nothing
    EXPECT_EQ(testing::cursor_1based(), std::make_pair(25, 80));

    hide_cursor();
    locate(3, 4); // putting the cursor somewhere shows it there
    EXPECT_FALSE(cursor_hidden());

    // A cursor left off the page by a full-width bar is hidden as it is,
    // and a show does not move it.
    horizontal_bar(25, 1, 80, ' ');
    // The bar's 80 cells leave the cursor at column 81 of row 25, which is position 24 * 80 + 80 =
    // 2000. Being hidden is judged by where the cursor lies, not by whether it was hidden by a
    // call.
    EXPECT_TRUE(cursor_hidden());
    show_cursor();
    EXPECT_EQ(testing::cursor_1based(), std::make_pair(25, 81));
}

} // namespace
} // namespace tesseline
