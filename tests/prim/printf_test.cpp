// tests/prim/printf_test.cpp -- the colour formatted print: its control
// characters, wrapping and whole-screen scrolling, its bound and its count.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <string>
#include <unistd.h>
#include <fcntl.h>

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

#include "prim/prim.h"
#include "tests/support/fixture.h"

namespace tesseline {
namespace {

using testing::attr_at;
using testing::char_at;
using testing::cursor_1based;
using testing::machine_test;

using Printf = machine_test;

// One print from a given start. A null text selects the separate call that embeds a NUL through
// %c, which a C string passed to %s could not carry.
struct print_case {
    const char* name;
    int row, col; // where printing starts
    const char* text;
    int end_row, end_col;
    // Cells expected afterwards: "row,col=char" checks, up to four.
    struct cell {
        // Rows count from 1, so the zeros that aggregate initialisation leaves in unused entries
        // mark them as empty, and the checking loop skips them.
        int row, col;
        std::uint8_t ch;
    } cells[4];
};

TEST_F(Printf, ControlCharactersWrapAndScroll)
{
    // A tab adds eight columns to wherever the cursor is, not to a fixed stop: column 4 goes to
    // 12. From 71 it reaches 79 and fits; from 72 it would reach 80 and starts a new line instead.
    // In "ab\bc" from column 10, the backspace returns from 12 to 11 without erasing, and 'c' then
    // overwrites 'b'.
    const print_case cases[] = {
        {"two letters from column 79 wrap to the next row", 1, 79, "ab", 2, 1, {{1, 79, 'a'}, {1, 80, 'b'}}},
        {"line feed goes to column 1 of the next row", 5, 30, "x\ny", 6, 2, {{5, 30, 'x'}, {6, 1, 'y'}}},
        {"carriage return then line feed is one new line", 5, 30, "\r\nz", 6, 2, {{6, 1, 'z'}}},
        {"tab then a letter from column 1", 3, 1, "\tq", 3, 10, {{3, 9, 'q'}, {3, 1, 0x20}, {3, 8, 0x20}}},
        {"tab from column 4 lands eight on", 3, 4, "\tq", 3, 13, {{3, 12, 'q'}}},
        {"tab from column 72 starts a new line", 3, 72, "\tq", 4, 2, {{4, 1, 'q'}}},
        {"tab from column 71 still fits", 3, 71, "\tq", 3, 80, {{3, 79, 'q'}}},
        {"backspace in column 1 is a glyph", 7, 1, "\b", 7, 2, {{7, 1, 0x08}}},
        {"backspace elsewhere only moves back", 7, 10, "ab\bc", 7, 12, {{7, 10, 'a'}, {7, 11, 'c'}}},
        {"bell and escape are glyphs", 8, 1, "\a\x1b", 8, 3, {{8, 1, 0x07}, {8, 2, 0x1B}}},
        {"a NUL from %c ends the text", 9, 1, nullptr, 9, 3, {{9, 1, 'o'}, {9, 2, 'k'}, {9, 3, 0x20}}},
    };
    for (const print_case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::reset_machine();
        color(10, 1);
        locate(static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.col));
        // The count still covers what the NUL hides: 2 for "ok", 1 for the NUL and 4 for "gone"
        // make 7, while only "ok" appears.
        if (c.text != nullptr)
            tesseline::printf("%s", c.text);
        else
            EXPECT_EQ(tesseline::printf("ok%cgone", 0), 7);
        EXPECT_EQ(cursor_1based(), std::make_pair(c.end_row, c.end_col));
        for (const auto& cell : c.cells) {
            if (cell.row == 0)
                continue;
            EXPECT_EQ(char_at(cell.row, cell.col), cell.ch) << cell.row << "," << cell.col;
            // Expected blanks are cells the text skipped or never reached, so the print colour 10
            // + 16 * 1 = 0x1A is asked only of printed glyphs.
            if (cell.ch != 0x20) {
                EXPECT_EQ(attr_at(cell.row, cell.col), 0x1A) << cell.row << "," << cell.col;
            }
        }
    }
}

TEST_F(Printf, BottomRowScrollsTheWholeScreenInTheCurrentColour)
{
    locate(1, 1);
    tesseline::printf("top");
    color(0, 3);
    locate(25, 80);
    // Unlike place, printing on the last cell moves on: the page scrolls up one row, taking 'L' to
    // row 24, and the new bottom row is filled in the colour set just before, 0 + 16 * 3 = 0x30.
    tesseline::printf("L");
    EXPECT_EQ(char_at(24, 80), 'L');
    EXPECT_EQ(char_at(25, 80), ' ');
    EXPECT_EQ(attr_at(25, 1), 0x30);
    EXPECT_EQ(cursor_1based(), std::make_pair(25, 1));
    EXPECT_EQ(char_at(1, 1), ' ') << "the top row went off the screen";

    // A line feed on the bottom row scrolls as well, whatever the column, so 'L' rises once more
    // to row 23.
    locate(25, 40);
    tesseline::printf("\n");
    EXPECT_EQ(char_at(23, 80), 'L');
    EXPECT_EQ(cursor_1based(), std::make_pair(25, 1));
}

TEST_F(Printf, FormFeedClearsAndGoesHome)
{
    // The page is filled first so that the blank check afterwards can only pass if the form feed
    // really cleared it.
    testing::fill_pattern(2);
    color(14, 4);
    locate(12, 12);
    tesseline::printf("\fhi");
    EXPECT_EQ(char_at(1, 1), 'h');
    EXPECT_EQ(char_at(1, 2), 'i');
    EXPECT_EQ(cursor_1based(), std::make_pair(1, 3));
    EXPECT_EQ(testing::first_cell_not_blank(0x4E, 2), "");
}

TEST_F(Printf, ClsClearsInTheCurrentAttribute)
{
    testing::fill_pattern(8);
    color(7, 1);
    locate(9, 9);
    cls();
    EXPECT_EQ(testing::first_cell_not_blank(0x17), "");
    EXPECT_EQ(cursor_1based(), std::make_pair(1, 1));
}

TEST_F(Printf, ReturnsTheFormattersCount)
{
    locate(2, 1);
    EXPECT_EQ(tesseline::printf("%d", 42), 2);
    EXPECT_EQ(char_at(2, 1), '4');
    EXPECT_EQ(char_at(2, 2), '2');
    EXPECT_EQ(tesseline::printf("%s", ""), 0);
}

TEST_F(Printf, ShowsAtMost499CharactersButCountsAll)
{
    const std::string text(600, 'w');
    locate(1, 1);
    EXPECT_EQ(tesseline::printf("%s", text.c_str()), 600);
    // 499 characters from row 1, column 1: six full rows and 19 more.
    EXPECT_EQ(char_at(7, 19), 'w');
    EXPECT_EQ(char_at(7, 20), ' ');
    EXPECT_EQ(cursor_1based(), std::make_pair(7, 20));
    // The 499 characters kept fill indexes 0 to 498, which puts the terminator at 499.
    EXPECT_EQ(print_buffer[499], 0);
}

TEST_F(Printf, RedirectedStandardOutputGetsNothing)
{
    // Text already buffered must go out before descriptor 1 changes, or it would land in the file
    // and be counted as output of the print.
    std::fflush(stdout);
    const int saved = dup(1);
    // mkstemp replaces the X characters in place, so the name has to be a writable array; unlink
    // later uses the result.
    char name[] = "/tmp/tesseline-printf-XXXXXX";
    const int file = mkstemp(name);
    ASSERT_GE(file, 0);
    dup2(file, 1);
    locate(4, 1);
    tesseline::printf("screen only");
    // This flush must come while descriptor 1 is still the file; anything the print had left in
    // the stdout buffer would otherwise escape the size check. The real output is put back before
    // the checks, so their failure messages stay visible.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    // Seeking to the end returns the file's size, so 0 means that not one byte was written.
    EXPECT_EQ(lseek(file, 0, SEEK_END), 0);
    close(file);
    unlink(name);
    EXPECT_EQ(testing::row_chars(4, 1, 11), "screen only");
}

} // namespace
} // namespace tesseline
