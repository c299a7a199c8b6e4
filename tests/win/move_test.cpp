// tests/win/move_test.cpp -- moving a window a row or a column at a time, at
// each edge of the screen, and what it uncovers.
// SPDX-License-Identifier: MIT

#include <string>

#include <gtest/gtest.h>

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

#include "tests/support/fixture.h"
#include "tests/win/window_checks.h"
#include "win/win.h"

namespace tesseline::testing {
namespace {

using MoveWindow = machine_test;

// The page is compared with the background only after the close, which catches cells the move
// saved or put back wrongly even when the moved window itself looked right.
TEST_F(MoveWindow, EachDirectionAtAndNearEachEdge)
{
    // Edges are 1-based and inclusive. Directions 1 to 4 are up, right, down and left; 0 and 5 lie
    // just outside that range and must leave the window where it is.
    struct move_case {
        const char* name;
        int top, left, bottom, right;
        int direction;
        int new_top, new_left; // where the frame's top-left corner ends
    };
    const move_case cases[] = {
        {"up", 5, 5, 10, 20, 1, 4, 5},
        {"up at row 1", 1, 5, 10, 20, 1, 1, 5},
        {"right", 5, 5, 10, 20, 2, 5, 6},
        {"right from column 79", 5, 60, 10, 79, 2, 5, 61},
        {"right at column 80", 5, 61, 10, 80, 2, 5, 61},
        {"down", 5, 5, 10, 20, 3, 6, 5},
        {"down at row 25", 16, 5, 25, 20, 3, 16, 5},
        {"left", 5, 5, 10, 20, 4, 5, 4},
        {"left at column 1", 5, 1, 10, 20, 4, 5, 1},
        {"direction 0", 5, 5, 10, 20, 0, 5, 5},
        {"direction 5", 5, 5, 10, 20, 5, 5, 5},
        {"full screen", 1, 1, 25, 80, 3, 1, 1},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        fill_pattern(7);
        const std::string background = page_bytes_now();
        color(14, 1);
        const std::int16_t id = open_window(static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.left),
                                            static_cast<std::int16_t>(c.bottom), static_cast<std::int16_t>(c.right));
        print_window(id, "move\nme");
        const std::string shown = page_bytes_now();
        // Changing the colour after the window is drawn keeps the two apart: the frame must still
        // show 0x1E (14 on 1) after the move, while current_color must still be 0x03.
        color(3, 0);
        move_window(id, static_cast<std::int16_t>(c.direction));
        const window_slot& s = window_table[id];
        EXPECT_EQ(s.top_row, c.new_top);
        EXPECT_EQ(s.left_col, c.new_left);
        EXPECT_EQ(s.bottom_row - s.top_row, c.bottom - c.top);
        EXPECT_EQ(s.right_col - s.left_col, c.right - c.left);
        EXPECT_EQ(current_color, 0x03);
        EXPECT_TRUE(display_is_on());
        if (c.new_top == c.top && c.new_left == c.left) {
            EXPECT_EQ(page_bytes_now(), shown);
        }
        EXPECT_TRUE(page_has_frame(s.top_row, s.left_col, s.bottom_row, s.right_col, true, 0x1E));
        EXPECT_EQ(row_chars(s.top_row + 1, s.left_col + 1, 4), "move");
        // The cursor travels with the window. After the text it stands at inside row 2, column 3,
        // so two rows below and three columns right of the frame's corner.
        EXPECT_EQ(cursor_1based(), std::make_pair(s.top_row + 2, s.left_col + 3));
        close_window(id);
        EXPECT_EQ(page_bytes_now(), background);
    }
}

TEST_F(MoveWindow, TenStepsRightUncoverWhatTheWindowCovered)
{
    fill_pattern(9);
    const std::string background = page_bytes_now();
    const std::int16_t id = open_window(7, 14, 18, 50);
    print_window(id, "slide");
    for (int i = 0; i < 10; ++i)
        move_window(id, 2);
    EXPECT_EQ(window_table[id].left_col, 24);
    EXPECT_EQ(window_table[id].right_col, 60);
    EXPECT_EQ(window_table[id].top_row, 7);
    EXPECT_EQ(window_table[id].bottom_row, 18);
    // The left edge went from 14 to 24, uncovering columns 14 to 23: 10 cells of two bytes, 20
    // bytes from offset 26 of each 160-byte row. For row 7 the slice starts at 986.
    for (int row = 7; row <= 18; ++row)
        EXPECT_EQ(page_bytes_now().substr((row - 1) * 160 + 13 * 2, 20),
                  background.substr((row - 1) * 160 + 13 * 2, 20))
            << "row " << row;
    // Printing goes on where it stopped, relative to the frame.
    print_window(id, "!");
    EXPECT_EQ(row_chars(8, 25, 6), "slide!");
}

TEST_F(MoveWindow, RightThenLeftGivesBackTheSameScreen)
{
    fill_pattern(10);
    color(2, 0);
    open_window(3, 3, 15, 50);
    color(4, 0);
    const std::int16_t top = open_window(8, 30, 20, 70);
    print_window(top, "on top");
    const machine_snapshot before = take_snapshot();
    // The right edge starts at 70, so the screen stops neither step. At column 80 the first would
    // be refused and the second would still go left, leaving the snapshots different.
    move_window(top, 2);
    move_window(top, 4);
    EXPECT_EQ(take_snapshot(), before);
}

TEST_F(MoveWindow, MovingACoveredWindowBringsItUpAndLeavesTheOthersBuffers)
{
    fill_pattern(12);
    const std::string background = page_bytes_now();
    color(2, 0);
    const std::int16_t low = open_window(3, 3, 15, 50);
    color(4, 0);
    const std::int16_t high = open_window(8, 30, 20, 70);
    // low is covered by high here, so it must end on top as well as one row down. high is then
    // closed first, from underneath, and the background returns only if what each window saved
    // stayed right through the change of order.
    move_window(low, 3);
    EXPECT_EQ(top_window, low);
    EXPECT_EQ(window_table[low].top_row, 4);
    expect_links_and_counts();
    close_window(high);
    close_window(low);
    EXPECT_EQ(page_bytes_now(), background);
}

TEST_F(MoveWindow, TheMonochromeAdapterEndsTheSame)
{
    std::string pages[2];
    for (int mono = 0; mono < 2; ++mono) {
        reset_machine();
        if (mono == 1)
            set_video_mode(7);
        fill_pattern(13);
        const std::int16_t a = open_window(2, 2, 12, 40);
        const std::int16_t b = open_window(6, 20, 18, 60);
        // b was opened last and overlaps a, so moving a raises it over b and moving b raises that
        // one again. Both moves therefore start from a covered window.
        move_window(a, 3);
        move_window(b, 4);
        EXPECT_TRUE(display_is_on());
        pages[mono] = page_bytes_now();
    }
    EXPECT_EQ(pages[0], pages[1]);
}

} // namespace
} // namespace tesseline::testing
