// tests/win/print_test.cpp -- printing in a window: wrap, scroll, tab, line
// feed, form feed and carriage return, and scrolling and clearing the inside.
// SPDX-License-Identifier: MIT

#include <string>

#include <gtest/gtest.h>

#include <tesseline/tesseline.h>

#include "tests/support/fixture.h"
#include "tests/win/window_checks.h"
#include "win/win.h"

namespace tesseline::testing {
namespace {

using WindowPrinting = machine_test;

// The inside rows of the 18 x 63 page window at (4, 9)-(23, 73), 1-based.
std::string inside_row(int row) { return row_chars(4 + row, 10, 63); }

// Fills text out to the 63 inside columns so it can be compared with a whole row. The text must
// not be longer than 63, or the unsigned subtraction wraps round and the string constructor
// throws.
std::string padded(const std::string& text) { return text + std::string(63 - text.size(), ' '); }

TEST_F(WindowPrinting, ControlCharactersAndWrapping)
{
    // Cursor positions here count from the first inside cell, so (1, 1) is page cell (5, 10), and
    // the page position is always 4 + row, 9 + col.
    struct print_case {
        const char* name;
        int start_row, start_col; // the window's cursor before the call
        std::string text;
        int row, col;          // the window's cursor after
        std::string first_row; // inside row 1 afterwards
        std::string last_row;  // inside row 18 afterwards
    };
    const std::string line63(63, 'x');
    // Wrapping happens as soon as column 63 is filled, not when the next character arrives, so a
    // full line on row 18 scrolls at once and leaves that row blank. Tab stops are ten apart: six
    // tabs go from column 1 to 61, and a seventh would reach 71, so it returns to column 1 of the
    // same row. In the case that passes over cells, the tab goes to column 11 without erasing
    // anything, and Z replaces only the k.
    const print_case cases[] = {
        {"63 characters fill row 1 and wrap", 1, 1, line63, 2, 1, line63, padded("")},
        {"63 characters on the last row scroll", 18, 1, line63, 18, 1, padded(""), padded("")},
        {"a leading line feed on the last row scrolls first", 18, 5, "\nab", 18, 3, padded(""), padded("ab")},
        {"line feed is a carriage return too", 1, 1, "abc\nde", 2, 3, padded("abc"), padded("")},
        {"carriage return overwrites the row", 1, 1, "abcdef\rXY", 1, 3, padded("XYcdef"), padded("")},
        {"tabs go ten on and then back to 1", 1, 1, "\t\t\t\t\t\t", 1, 61, padded(""), padded("")},
        {"a tab that does not fit returns to column 1", 1, 1, "\t\t\t\t\t\t\tA", 1, 2, padded("A"), padded("")},
        {"tab passes over cells", 1, 1, "abcdefghijklm\r\tZ", 1, 12, padded("abcdefghijZlm"), padded("")},
        {"form feed clears and homes", 7, 9, "\fQ", 1, 2, padded("Q"), padded("")},
        {"control codes are glyphs", 1, 1, "\x01\x08\x0b\x1b\x7f\xff", 1, 7, padded("\x01\x08\x0b\x1b\x7f\xff"),
         padded("")},
        {"empty text", 5, 6, "", 5, 6, padded(""), padded("")},
    };
    for (const print_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        color(14, 1);
        const std::int16_t id = open_window(4, 9, 23, 73);
        // The window was opened in 14 on 1; this second colour shows that printing neither
        // recolours the frame nor changes current_color.
        color(2, 0);
        locate_window(id, static_cast<std::int16_t>(c.start_row), static_cast<std::int16_t>(c.start_col));
        print_window(id, c.text.c_str());
        EXPECT_EQ(window_table[id].cursor_row, c.row);
        EXPECT_EQ(window_table[id].cursor_col, c.col);
        EXPECT_EQ(cursor_1based(), std::make_pair(4 + c.row, 9 + c.col));
        EXPECT_EQ(inside_row(1), c.first_row);
        EXPECT_EQ(inside_row(18), c.last_row);
        EXPECT_EQ(current_color, 0x02);
        EXPECT_TRUE(page_has_frame(4, 9, 23, 73, true, 0x1E));
    }
}

TEST_F(WindowPrinting, ScrollingKeepsTheFilledRowAndBringsInTheWindowsColour)
{
    color(14, 1);
    const std::int16_t id = open_window(4, 9, 23, 73);
    color_window(id, 0, 3);
    locate_window(id, 18, 1);
    const std::string line(63, 'y');
    print_window(id, line.c_str());
    EXPECT_EQ(inside_row(17), line);
    // Page row 21 is inside row 17, where the full line lands after the scroll. Row 22 is the
    // fresh inside row 18, tested at its first and last inside columns, 10 and 72. Both rows must
    // carry 0x30, which is background 3 times 16 plus foreground 0.
    EXPECT_EQ(attr_at(21, 10), 0x30);
    EXPECT_EQ(inside_row(18), padded(""));
    EXPECT_EQ(attr_at(22, 10), 0x30);
    EXPECT_EQ(attr_at(22, 72), 0x30);
    // The frame keeps the colour it was drawn in.
    EXPECT_EQ(attr_at(23, 73), 0x1E);
}

TEST_F(WindowPrinting, PrintingInACoveredWindowBringsItUpBeforeTheFirstCharacter)
{
    color(14, 1);
    const std::int16_t low = open_window(2, 2, 10, 40);
    color(15, 4);
    const std::int16_t high = open_window(4, 4, 12, 44);
    // Even empty text raises the window and puts the cursor at its own position, here the first
    // inside cell, (3, 3).
    print_window(low, "");
    EXPECT_EQ(top_window, low);
    EXPECT_TRUE(page_has_frame(2, 2, 10, 40, true, 0x1E));
    EXPECT_EQ(cursor_1based(), std::make_pair(3, 3));
    activate(high);
    print_window(low, "up");
    EXPECT_EQ(row_chars(3, 3, 2), "up");
    EXPECT_EQ(attr_at(3, 3), 0x1E);
    // The bottom right corner of high lies outside low, so it stays visible after low is raised;
    // 0xD9 is the single-line corner glyph of code page 437.
    EXPECT_EQ(char_at(12, 44), 0xD9);
}

TEST_F(WindowPrinting, WindowsWithNoInsideWriteNothingOutsideTheirFrame)
{
    struct tiny_case {
        int top, left, bottom, right;
    };
    // The first has no inside rows, the second no inside columns, and the last two have neither.
    // The last also sits in the screen's bottom right corner, where a write past the frame could
    // run off the end of the page.
    const tiny_case cases[] = {{5, 10, 6, 30}, {5, 10, 15, 11}, {5, 10, 6, 11}, {24, 79, 25, 80}};
    for (const tiny_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.top << "," << c.left << "," << c.bottom << "," << c.right);
        reset_machine();
        fill_pattern(11);
        const std::string before = page_bytes_now();
        const std::int16_t id = open_window(static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.left),
                                            static_cast<std::int16_t>(c.bottom), static_cast<std::int16_t>(c.right));
        print_window(id, "a long text that wraps and scrolls\n\n\t\f\r more text");
        scroll_window(id, 1, 0);
        scroll_window(id, 0, 1);
        cls_window(id);
        const std::string after = page_bytes_now();
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col) {
                if (row >= c.top && row <= c.bottom && col >= c.left && col <= c.right)
                    continue;
                const int at = (row - 1) * 160 + (col - 1) * 2;
                // The assertion ends the test at the first wrong cell, so one stray scroll doesn't
                // report hundreds of them.
                ASSERT_EQ(after.substr(at, 2), before.substr(at, 2)) << "cell " << row << "," << col;
            }
        close_window(id);
        EXPECT_EQ(page_bytes_now(), before);
    }
}

TEST_F(WindowPrinting, ScrollAndClearTheInside)
{
    struct scroll_case {
        const char* name;
        int lines, direction;
        std::string rows[4]; // inside rows 1 to 4 afterwards
    };
    const scroll_case cases[] = {
        {"down one", 1, 1, {"    ", "aaaa", "bbbb", "cccc"}},
        {"up two", 2, 0, {"cccc", "ddd ", "    ", "    "}},
        {"zero up blanks", 0, 0, {"    ", "    ", "    ", "    "}},
        {"zero down blanks", 0, 1, {"    ", "    ", "    ", "    "}},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        fill_pattern(2);
        const std::string outside = row_chars(10, 1, 80);
        color(7, 1);
        const std::int16_t id = open_window(5, 10, 10, 15);
        // The inside is 4 by 4, and 15 characters leave its last cell empty. A sixteenth would
        // wrap and scroll the text before the call under test.
        print_window(id, "aaaabbbbccccddd");
        locate_window(id, 2, 3);
        // Three colours are now in play: the text and frame are 0x17, the window's own colour is
        // 0x04 and the current one is 0x21. Inside row 1 shows which was used: scrolling up two
        // brings the old cccc there, still 0x17, while the other cases leave a blank row in 0x04.
        color_window(id, 4, 0);
        color(1, 2);
        scroll_window(id, static_cast<std::int16_t>(c.lines), static_cast<std::int16_t>(c.direction));
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(row_chars(6 + r, 11, 4), c.rows[r]) << "inside row " << r + 1;
        EXPECT_TRUE(page_has_frame(5, 10, 10, 15, true, 0x17));
        EXPECT_EQ(row_chars(10, 1, 9), outside.substr(0, 9));
        EXPECT_EQ(window_table[id].cursor_row, 2);
        EXPECT_EQ(window_table[id].cursor_col, 3);
        EXPECT_EQ(current_color, 0x21);
        // Blank rows come in in the window's colour, written text keeps its own.
        EXPECT_EQ(attr_at(6, 11), c.lines == 2 ? 0x17 : 0x04);
    }
}

TEST_F(WindowPrinting, ColorWindowOnACoveredWindowChangesOnlyTheAttribute)
{
    const std::int16_t low = open_window(2, 2, 10, 40);
    open_window(4, 4, 12, 44);
    locate(20, 20);
    const machine_snapshot before = take_snapshot();
    color_window(low, 14, 1);
    EXPECT_EQ(window_table[low].attribute, 30);
    // Putting the old attribute back lets the whole snapshot be compared, which proves that
    // nothing else changed and that low was not raised.
    window_table[low].attribute = before.fields[7];
    EXPECT_EQ(take_snapshot(), before);
    // A foreground of 16 is not cut down to four bits: 16 + 0 * 16 gives 0x10, the same attribute
    // as foreground 0 on background 1.
    color_window(low, 16, 0);
    EXPECT_EQ(window_table[low].attribute, 16);
    // The next clear brings it up and uses the new colour.
    cls_window(low);
    EXPECT_EQ(top_window, low);
    // Cell (5, 5) lies inside both windows, so finding low's colour there also shows that low now
    // covers high.
    EXPECT_EQ(attr_at(5, 5), 0x10);
    EXPECT_EQ(cursor_1based(), std::make_pair(3, 3));
}

} // namespace
} // namespace tesseline::testing
