// tests/screen/video_test.cpp -- the six video services on the in-memory page,
// the display segment and blanking, including values outside normal use.
// SPDX-License-Identifier: MIT

#include <vector>

#include "screen/screen.h"
#include "sys/sys.h"
#include "tests/support/fixture.h"

namespace tesseline {
namespace {

using testing::attr_at;
using testing::char_at;
using testing::cursor_1based;
using testing::machine_test;

using VideoServices = machine_test;

TEST_F(VideoServices, PageStartsClearedWithCursorHome)
{
    EXPECT_EQ(testing::first_cell_not_blank(0x07), "");
    EXPECT_EQ(cursor_1based(), std::make_pair(1, 1));
    EXPECT_EQ(video_mode(), 3);
    EXPECT_TRUE(display_is_on());
}

TEST_F(VideoServices, CursorKeepsWhateverItIsSetTo)
{
    video_set_cursor(200, 130);
    std::uint8_t row, col;
    video_read_cursor(row, col);
    EXPECT_EQ(row, 200);
    EXPECT_EQ(col, 130);
}

// Writes counted in cells from a 0-based cursor; the cells expected written
// are a run of the page from `first` (0-based cell index), `cells` long.
struct write_case {
    const char* name;
    int row, col;
    std::uint16_t count;
    int first, cells;
};

TEST_F(VideoServices, WriteRunsOnThroughRowsAndStopsAtThePageEnd)
{
    const write_case cases[] = {
        {"one cell", 3, 4, 1, 3 * 80 + 4, 1},
        {"count 0 writes nothing", 3, 4, 0, 0, 0},
        {"past the row end into the next rows", 2, 75, 10, 2 * 80 + 75, 10},
        {"runs off the page end", 24, 70, 50, 24 * 80 + 70, 10},
        {"largest unsigned count from the top", 0, 0, 0xFFFF, 0, 2000},
        {"cursor beyond the page writes nothing", 25, 0, 5, 0, 0},
        {"column beyond the row is just further on", 0, 85, 2, 85, 2},
    };
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_screen();
        video_set_cursor(static_cast<std::uint8_t>(c.row), static_cast<std::uint8_t>(c.col));
        video_write_char('x', 0x1E, c.count);
        for (int cell = 0; cell < 2000; ++cell) {
            const bool written = cell >= c.first && cell < c.first + c.cells;
            ASSERT_EQ(video_page()[cell * 2], written ? 'x' : 0x20) << "cell " << cell;
            ASSERT_EQ(video_page()[cell * 2 + 1], written ? 0x1E : 0x07) << "cell " << cell;
        }
        EXPECT_EQ(cursor_1based(), std::make_pair(c.row + 1, c.col + 1)) << "the cursor does not move";
    }
}

// Each row of the page gets its own letter so that scrolls can be read off.
static void letter_rows()
{
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            video_page()[row * 160 + col * 2] = static_cast<std::uint8_t>('A' + row);
            video_page()[row * 160 + col * 2 + 1] = 0x07;
        }
}

struct scroll_case {
    const char* name;
    bool up;
    std::uint8_t lines, top, left, bottom, right;
    // Expected letter of 0-based row r inside the (cut back) rectangle, or ' '.
    const char* column_after; // rows 0..24 as they read in a column inside the rectangle
    int inside_col;           // a column inside the rectangle
    int outside_col;          // a column outside it, which must keep its letters
};

TEST_F(VideoServices, ScrollsMoveRowsAndBlankInTheFillAttribute)
{
    const scroll_case cases[] = {
        {"up one", true, 1, 2, 10, 5, 20, "ABDEF GHIJKLMNOPQRSTUVWXY", 15, 30},
        {"down one", false, 1, 2, 10, 5, 20, "AB CDEGHIJKLMNOPQRSTUVWXY", 15, 30},
        {"up two", true, 2, 2, 10, 5, 20, "ABEF  GHIJKLMNOPQRSTUVWXY", 15, 30},
        {"zero lines blanks", true, 0, 2, 10, 5, 20, "AB    GHIJKLMNOPQRSTUVWXY", 15, 30},
        {"zero lines down blanks", false, 0, 2, 10, 5, 20, "AB    GHIJKLMNOPQRSTUVWXY", 15, 30},
        {"lines equal to the height blank", true, 4, 2, 10, 5, 20, "AB    GHIJKLMNOPQRSTUVWXY", 15, 30},
        {"lines beyond the height blank", false, 9, 2, 10, 5, 20, "AB    GHIJKLMNOPQRSTUVWXY", 15, 30},
        {"bottom beyond the screen is cut back", true, 1, 22, 0, 60, 200, "ABCDEFGHIJKLMNOPQRSTUVXY ", 79, 79},
        {"inverted rows change nothing", true, 1, 6, 10, 5, 20, "ABCDEFGHIJKLMNOPQRSTUVWXY", 15, 30},
        {"inverted columns change nothing", true, 0, 2, 21, 5, 20, "ABCDEFGHIJKLMNOPQRSTUVWXY", 20, 30},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_screen();
        letter_rows();
        video_set_cursor(7, 7);
        if (c.up)
            video_scroll_up(c.lines, 0x4F, c.top, c.left, c.bottom, c.right);
        else
            video_scroll_down(c.lines, 0x4F, c.top, c.left, c.bottom, c.right);
        for (int row = 0; row < 25; ++row) {
            const std::uint8_t expected = static_cast<std::uint8_t>(c.column_after[row]);
            ASSERT_EQ(video_page()[row * 160 + c.inside_col * 2], expected) << "row " << row;
            ASSERT_EQ(video_page()[row * 160 + c.inside_col * 2 + 1], expected == ' ' ? 0x4F : 0x07) << "row " << row;
            if (c.outside_col != c.inside_col) {
                ASSERT_EQ(video_page()[row * 160 + c.outside_col * 2], 'A' + row) << "row " << row;
            }
        }
        EXPECT_EQ(cursor_1based(), std::make_pair(8, 8));
    }
}

TEST_F(VideoServices, ScrollKeepsToTheRectangleColumns)
{
    letter_rows();
    video_scroll_up(1, 0x07, 0, 10, 24, 20);
    EXPECT_EQ(video_page()[0 * 160 + 9 * 2], 'A');
    EXPECT_EQ(video_page()[0 * 160 + 10 * 2], 'B');
    EXPECT_EQ(video_page()[0 * 160 + 20 * 2], 'B');
    EXPECT_EQ(video_page()[0 * 160 + 21 * 2], 'A');
}

TEST_F(VideoServices, VideoSegmentFollowsTheModeEveryCall)
{
    EXPECT_EQ(video_segment(), 0xB800);
    EXPECT_EQ(mono_display, 0);
    set_video_mode(7);
    EXPECT_EQ(video_segment(), 0xB000);
    EXPECT_EQ(mono_display, 1);
    set_video_mode(3);
    EXPECT_EQ(video_segment(), 0xB800);
    EXPECT_EQ(mono_display, 0);
    set_video_mode(4); // a graphics mode is still the colour adapter
    EXPECT_EQ(video_segment(), 0xB800);
    EXPECT_EQ(video_mode(), 3);
}

TEST_F(VideoServices, ColourDisplayBlanksAndShowsAgain)
{
    display_off();
    EXPECT_FALSE(display_is_on());
    display_off(); // not counted: one display_on ends any number
    display_on();
    EXPECT_TRUE(display_is_on());
    display_on(); // with no display_off before it, all the same
    EXPECT_TRUE(display_is_on());
}

TEST_F(VideoServices, MonochromeDisplayIsNeverBlanked)
{
    set_video_mode(7);
    // Before any rectangle copy the adapter is taken for colour, but its
    // colour ports do not exist on the monochrome card: nothing changes.
    EXPECT_EQ(mono_display, 0);
    display_off();
    EXPECT_TRUE(display_is_on());
    video_segment();
    ASSERT_EQ(mono_display, 1);
    display_off();
    EXPECT_TRUE(display_is_on());
    display_on();
    EXPECT_TRUE(display_is_on());
}

} // namespace
} // namespace tesseline
