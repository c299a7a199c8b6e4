// tests/prim/primitives_test.cpp -- colour arithmetic, the cursor rules of
// place and the bars, and rectangle scrolls through the library's own calls.
// SPDX-License-Identifier: MIT

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

#include "tests/support/fixture.h"

namespace tesseline {
namespace {

using testing::attr_at;
using testing::char_at;
using testing::cursor_1based;
using testing::machine_test;

using Primitives = machine_test;

// Each case checks the plain sum fg + 16 * bg, with neither part cut to four bits: a foreground of
// 16 carries into the background digit and gives 0x10, and 3 + 16 * 16 = 259 = 0x103 needs a ninth
// bit.
TEST_F(Primitives, ColorIsForegroundPlusSixteenTimesBackground)
{
    struct colour_case {
        std::int16_t fg, bg, expected;
    };
    // The 0x103 case must stay last: the place check after the loop draws in whatever colour the
    // loop left, and expects only its low byte, 0x03.
    const colour_case cases[] = {
        {7, 0, 0x07}, {14, 1, 0x1E}, {0, 7, 0x70}, {16, 0, 0x10}, {7, 8, 0x87}, {15, 15, 0xFF}, {3, 16, 0x103},
    };
    for (const colour_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "color(" << c.fg << ", " << c.bg << ")");
        color(c.fg, c.bg);
        EXPECT_EQ(current_color, c.expected);
    }
    // Bits 8 and up never reach the screen.
    locate(1, 1);
    place('x');
    EXPECT_EQ(attr_at(1, 1), 0x03);
}

TEST_F(Primitives, PlaceWritesInTheStartingColourBeforeAnyColorCall)
{
    EXPECT_EQ(current_color, 7);
    locate(4, 4);
    EXPECT_EQ(place('A'), 0);
    EXPECT_EQ(char_at(4, 4), 'A');
    EXPECT_EQ(attr_at(4, 4), 0x07);
}

TEST_F(Primitives, CursorRulesOfPlaceAndBars)
{
    struct cursor_case {
        const char* name;
        int row, col;
        int what; // 0 place, 1 v_bar(3), 2 h_bar(5)
        int end_row, end_col;
    };
    // The bars differ on purpose: v_bar(3) from row 10 stops on row 12, its last cell, while
    // h_bar(5) from column 76 adds its full length and stops at 81, with no wrap. Only place wraps
    // at column 80, and on the last cell it neither moves nor scrolls.
    const cursor_case cases[] = {
        {"place moves one on", 5, 10, 0, 5, 11},
        {"place in column 80 goes to the next row", 5, 80, 0, 6, 1},
        {"place on the last cell stays", 25, 80, 0, 25, 80},
        {"v_bar ends on its last cell", 10, 20, 1, 12, 20},
        {"h_bar ends just after its bar", 3, 10, 2, 3, 15},
        {"h_bar ending in column 80 leaves the cursor off the screen", 3, 76, 2, 3, 81},
    };
    for (const cursor_case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::reset_machine();
        color(2, 1);
        locate(static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.col));
        if (c.what == 0)
            EXPECT_EQ(place('p'), 0);
        else if (c.what == 1)
            EXPECT_EQ(v_bar(3, 'v'), 0);
        else
            EXPECT_EQ(h_bar(5, 'h'), 0);
        EXPECT_EQ(cursor_1based(), std::make_pair(c.end_row, c.end_col));
    }
}

TEST_F(Primitives, BarsFillTheirCellsInTheCurrentColour)
{
    color(14, 1);
    locate(10, 20);
    v_bar(3, 0xB3);
    for (int row = 10; row <= 12; ++row) {
        EXPECT_EQ(char_at(row, 20), 0xB3);
        EXPECT_EQ(attr_at(row, 20), 0x1E);
    }
    // The blank cell just below row 12 shows that a length of 3 means exactly three cells.
    EXPECT_EQ(char_at(13, 20), 0x20);
    locate(3, 10);
    h_bar(5, 0xC4);
    for (int col = 10; col <= 14; ++col)
        EXPECT_EQ(char_at(3, col), 0xC4);
    EXPECT_EQ(char_at(3, 9), 0x20);
    EXPECT_EQ(char_at(3, 15), 0x20);
    // Codes are taken from the low 8 bits, every one a glyph.
    locate(1, 1);
    place(0x10A);
    EXPECT_EQ(char_at(1, 1), 0x0A);
}

TEST_F(Primitives, ScrollRectangleInTheCurrentColour)
{
    // Row 1 becomes all 'a' and row 25 all 'y', so a letter tells which row a cell came from. Each
    // h_bar leaves the cursor in column 81, hence a fresh locate for every row.
    for (int row = 1; row <= 25; ++row) {
        locate(static_cast<std::int16_t>(row), 1);
        h_bar(80, static_cast<std::int16_t>('a' + row - 1));
    }
    locate(2, 2);
    color(0, 4);
    // Direction 1 moves rows 5 to 7 down by one: 'e' lands on row 6, 'f' on row 7, 'g' is lost and
    // row 5 is blanked in 0 + 16 * 4 = 0x40. Column 9 and row 8 lie just outside and keep their
    // letters.
    EXPECT_EQ(scroll(5, 10, 7, 20, 1, 1), 0);
    EXPECT_EQ(char_at(5, 10), ' ');
    EXPECT_EQ(attr_at(5, 10), 0x40);
    EXPECT_EQ(char_at(6, 15), 'e');
    EXPECT_EQ(char_at(7, 20), 'f');
    EXPECT_EQ(char_at(5, 9), 'e');
    EXPECT_EQ(char_at(8, 15), 'h');
    EXPECT_EQ(cursor_1based(), std::make_pair(2, 2));

    // A count of 0 blanks the whole rectangle, here the full page.
    scroll(1, 1, 25, 80, 0, 0);
    EXPECT_EQ(testing::first_cell_not_blank(0x40), "");
    EXPECT_EQ(cursor_1based(), std::make_pair(2, 2));
}

TEST_F(Primitives, ScrollWithAnotherDirectionDoesNothing)
{
    locate(3, 3);
    place('k');
    // With a count of 0, direction 0 would have blanked the page, so a surviving 'k' proves that
    // these values do nothing, though the call still returns 0.
    for (const std::int16_t direction : {2, -1, 6}) {
        SCOPED_TRACE(direction);
        EXPECT_EQ(scroll(1, 1, 25, 80, 0, direction), 0);
        EXPECT_EQ(char_at(3, 3), 'k');
    }
}

} // namespace
} // namespace tesseline
