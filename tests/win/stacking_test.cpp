// tests/win/stacking_test.cpp -- opening, closing and activating windows: ids,
// the stacking order, which frame is double and in which colour, the cursor,
// and what a bad id or rectangle does.
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

#include "screen/screen.h"
#include "sys/sys.h"
#include "tests/support/fixture.h"
#include "tests/win/window_checks.h"
#include "win/win.h"

namespace tesseline::testing {
namespace {

using Stacking = machine_test;

// Three overlapping windows P (0x1E), Q (0x2F), R (0x4A), P at the bottom, over
// a patterned screen; the current colour is left at 0x07.
struct three_windows {
    // Slot ids as open_window returned them, usable directly as indexes into window_table. On a
    // machine just reset they are 0, 1 and 2, which is why a test may take id 3 for a free slot.
    std::int16_t p, q, r;
};

// The opening order is the stacking order, so P has to be opened first. Each rectangle overlaps
// the other two, and each top-left corner lies lower and further right than the one before, so all
// three corners show while R is on top.
three_windows open_three()
{
    fill_pattern(3);
    // A window takes the current colour when it is opened, so color must come before open_window.
    // The attribute is background times 16 plus foreground: 14 on 1 gives 0x1E, 15 on 2 gives
    // 0x2F, 10 on 4 gives 0x4A.
    color(14, 1);
    const std::int16_t p = open_window(3, 5, 12, 40);
    color(15, 2);
    const std::int16_t q = open_window(6, 20, 16, 60);
    color(10, 4);
    const std::int16_t r = open_window(9, 30, 20, 75);
    // 0x07 belongs to none of the three windows, so a test that finds it afterwards knows that no
    // frame's colour was left behind as the current one.
    color(7, 0);
    return {p, q, r};
}

TEST_F(Stacking, FirstWindowGetsIdZeroAndDrawsOnlyInTheCurrentColour)
{
    EXPECT_EQ(top_window, -1);
    EXPECT_EQ(open_count, 0);
    color(3, 5);
    trace_video(true);
    EXPECT_EQ(open_window(7, 14, 18, 50), 0);
    // Every cell written or blanked on the way is in the caller's colour: no
    // frame of another window, no other colour even for a moment.
    for (int i = 0; i < video_trace_length(); ++i) {
        // Function 09h writes a character with an attribute, and 06h and 07h scroll or blank with
        // one. Other calls are passed over. The loop would also pass on an empty trace, so the
        // frame check after it is what shows that the window was drawn.
        const video_call& call = video_trace_entry(i);
        if (call.function == 0x09 || call.function == 0x06 || call.function == 0x07) {
            EXPECT_EQ(call.attribute, 0x53) << "video call " << i;
        }
    }
    trace_video(false);
    EXPECT_TRUE(page_has_frame(7, 14, 18, 50, true, 0x53));
    EXPECT_EQ(window_table[0].attribute, 0x53);
    EXPECT_EQ(window_table[0].cursor_row, 1);
    EXPECT_EQ(window_table[0].cursor_col, 1);
    // The slot keeps the cursor relative to the frame's top-left corner, so the stored (1, 1) is
    // the first inside cell: 7 + 1 and 14 + 1 on the page.
    EXPECT_EQ(cursor_1based(), std::make_pair(8, 15));
    EXPECT_EQ(current_color, 0x53);
    // The inside of columns 14 to 50 runs from 15 to 49, which is 35 cells; row 12 stands for the
    // blanked interior.
    EXPECT_EQ(row_chars(12, 15, 35), std::string(35, ' '));
}

// An id is a slot number and says nothing about height in the stack. With 0 and 2 left open the
// new window takes slot 1 but lies above 2, giving 0, 2, 1; later slot 0 is reused above window 1.
TEST_F(Stacking, ClosedIdsAreGivenOutAgainLowestFirstAndGoOnTop)
{
    open_window(1, 1, 5, 10);
    open_window(2, 2, 6, 11);
    open_window(3, 3, 7, 12);
    EXPECT_EQ(close_window(1), 0);
    EXPECT_EQ(open_window(4, 4, 8, 13), 1);
    EXPECT_EQ(stacking_order(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(close_window(0), 0);
    EXPECT_EQ(close_window(2), 0);
    EXPECT_EQ(open_window(5, 5, 9, 14), 0);
    EXPECT_EQ(stacking_order(), (std::vector<int>{1, 0}));
    expect_links_and_counts();
}

TEST_F(Stacking, TheTableHoldsTwoHundredAndFiftyFiveWindows)
{
    fill_pattern(8);
    for (int i = 0; i < max_windows; ++i) {
        color(static_cast<std::int16_t>(i % 16), 0);
        // The remainders keep every rectangle at 5 rows by 10 columns and on the page: rows reach
        // 5 + 19 = 24 and columns 10 + 69 = 79. So no opening can be refused for its rectangle,
        // and the returned id must equal i.
        ASSERT_EQ(open_window(static_cast<std::int16_t>(1 + i % 20), static_cast<std::int16_t>(1 + i % 70),
                              static_cast<std::int16_t>(5 + i % 20), static_cast<std::int16_t>(10 + i % 70)),
                  i);
    }
    const machine_snapshot full = take_snapshot();
    // The rectangle is a valid one, covering the whole page, so only the full table can be the
    // reason for -1. The snapshot counts live allocations too, so a save buffer taken and then
    // kept would show.
    EXPECT_EQ(open_window(1, 1, 25, 80), -1);
    EXPECT_EQ(take_snapshot(), full);
    // Closing one in the middle frees exactly that id.
    EXPECT_EQ(close_window(100), 0);
    EXPECT_EQ(open_window(2, 2, 4, 4), 100);
    expect_links_and_counts();
}

TEST_F(Stacking, OpeningOverAWindowTurnsItsFrameSingleInItsOwnColour)
{
    fill_pattern(4);
    const std::string before = page_bytes_now();
    color(14, 1);
    const std::int16_t a = open_window(5, 5, 15, 40);
    color(2, 0);
    const std::int16_t b = open_window(10, 20, 20, 60);
    EXPECT_EQ(current_color, 0x02);
    // a's frame where it shows is single-line in a's colour, not the current one.
    EXPECT_EQ(char_at(5, 5), 0xDA);
    EXPECT_EQ(attr_at(5, 5), 0x1E);
    EXPECT_EQ(char_at(10, 5), 0xB3);
    EXPECT_EQ(char_at(15, 5), 0xC0);
    EXPECT_TRUE(page_has_frame(10, 20, 20, 60, true, 0x02));
    // The part of a's frame under b is in b's save buffer, single-line too.
    const std::string saved = saved_bytes(b);
    // b spans columns 20 to 60, 41 cells. A save buffer holds its rectangle row by row, two bytes
    // a cell, character then attribute. a's bottom right corner at (15, 40) is therefore at (5 *
    // 41 + 20) * 2 = 450, and its attribute at 451.
    const int cols = 41;
    EXPECT_EQ(static_cast<std::uint8_t>(saved[(15 - 10) * cols * 2 + (20 - 20) * 2]), 0xC4);
    EXPECT_EQ(static_cast<std::uint8_t>(saved[(15 - 10) * cols * 2 + (40 - 20) * 2]), 0xD9);
    EXPECT_EQ(static_cast<std::uint8_t>(saved[(15 - 10) * cols * 2 + (40 - 20) * 2 + 1]), 0x1E);
    // Closing b brings a back whole and double-line again.
    EXPECT_EQ(close_window(b), 0);
    EXPECT_TRUE(page_has_frame(5, 5, 15, 40, true, 0x1E));
    // The cursor goes to the stored position of the window that is now on top: a still has (1, 1),
    // so 5 + 1 and 5 + 1.
    EXPECT_EQ(cursor_1based(), std::make_pair(6, 6));
    EXPECT_EQ(close_window(a), 0);
    // Equal bytes here need the closings to run from the top down through both save buffers: b's
    // gives back a's cells, a's gives back the pattern. The current colour stays at b's 0x02,
    // since closing does not return to an earlier one.
    EXPECT_EQ(page_bytes_now(), before);
    EXPECT_EQ(cursor_1based(), std::make_pair(1, 1));
    EXPECT_EQ(current_color, 0x02);
}

TEST_F(Stacking, ActivatingRestacksAndRedrawsTheTwoFrames)
{
    struct activation_case {
        const char* name;
        int which;              // 0 = P, 1 = Q, 2 = R
        std::vector<int> order; // bottom to top, as indexes of P, Q, R
    };
    const activation_case cases[] = {
        {"bottom", 0, {1, 2, 0}},
        {"middle", 1, {0, 2, 1}},
        {"top", 2, {0, 1, 2}},
    };
    const std::uint8_t attrs[] = {0x1E, 0x2F, 0x4A};
    const int rects[3][4] = {{3, 5, 12, 40}, {6, 20, 16, 60}, {9, 30, 20, 75}};
    for (const activation_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        const three_windows w = open_three();
        const std::int16_t ids[] = {w.p, w.q, w.r};
        // A cursor of its own, set without bringing the window up.
        window_table[ids[c.which]].cursor_row = 2;
        window_table[ids[c.which]].cursor_col = 3;
        // A corner that no window's stored cursor gives. In the "top" case it has to stay there,
        // and in the other two the move away from it shows that the cursor was placed.
        locate(25, 80);
        EXPECT_EQ(activate(ids[c.which]), 0);
        std::vector<int> expected;
        for (int k : c.order)
            expected.push_back(ids[k]);
        EXPECT_EQ(stacking_order(), expected);
        expect_links_and_counts();
        EXPECT_EQ(current_color, 0x07);
        const int t = c.which;
        // The window on top shows whole, double-line in its own colour, and
        // the cursor is at its cursor, unless nothing had to be done.
        EXPECT_TRUE(page_has_frame(rects[t][0], rects[t][1], rects[t][2], rects[t][3], true, attrs[t]));
        if (c.which == 2) {
            EXPECT_EQ(cursor_1based(), std::make_pair(25, 80));
        } else {
            // The stored (2, 3) is added to the window's corner: P at (3, 5) gives (5, 8), Q at
            // (6, 20) gives (8, 23).
            EXPECT_EQ(cursor_1based(), std::make_pair(rects[t][0] + 2, rects[t][1] + 3));
        }
        // Every other window's visible top-left corner is single-line in its colour.
        for (int k = 0; k < 3; ++k) {
            if (k == t)
                continue;
            // Only the window on top is asked whether it hides a corner. That is enough for these
            // rectangles, because the window in the middle never covers the corner of the bottom
            // one; with other rectangles it would have to be asked as well.
            const int covering_top = c.order.back();
            const bool hidden = rects[k][0] >= rects[covering_top][0] && rects[k][0] <= rects[covering_top][2] &&
                                rects[k][1] >= rects[covering_top][1] && rects[k][1] <= rects[covering_top][3];
            if (!hidden) {
                EXPECT_EQ(char_at(rects[k][0], rects[k][1]), 0xDA) << "window " << k;
                EXPECT_EQ(attr_at(rects[k][0], rects[k][1]), attrs[k]) << "window " << k;
            }
        }
    }
}

// below leads towards the bottom and above towards the top, with -1 at either end. Raising P turns
// P, Q, R into Q, R, P, so Q loses its lower neighbour and R gains an upper one. Raising R then
// takes a window out of the middle, and Q and P must be joined across the gap.
TEST_F(Stacking, ActivatingTheBottomRelinksItsNeighbours)
{
    const three_windows w = open_three();
    activate(w.p);
    EXPECT_EQ(window_table[w.q].below, -1);
    EXPECT_EQ(window_table[w.r].above, w.p);
    EXPECT_EQ(window_table[w.p].below, w.r);
    EXPECT_EQ(window_table[w.p].above, -1);
    activate(w.r); // now the middle of Q, P, R
    EXPECT_EQ(window_table[w.q].above, w.p);
    EXPECT_EQ(window_table[w.p].below, w.q);
}

TEST_F(Stacking, TopWindowActivationDrawsNothingAndLeavesTheCursor)
{
    const three_windows w = open_three();
    // Away from R's own stored cursor, so an activation that placed the cursor again would change
    // the snapshot.
    locate(24, 2);
    const machine_snapshot before = take_snapshot();
    EXPECT_EQ(activate(w.r), 0);
    EXPECT_EQ(take_snapshot(), before);

    reset_machine();
    const std::int16_t only = open_window(2, 2, 10, 10);
    locate(24, 2);
    const machine_snapshot single = take_snapshot();
    EXPECT_EQ(activate(only), 0);
    EXPECT_EQ(take_snapshot(), single);

    reset_machine();
    const machine_snapshot none = take_snapshot();
    // With nothing open slot 0 is free, so even the lowest id is refused, where the same call on
    // an open window returned 0 just above.
    EXPECT_EQ(activate(0), -1);
    EXPECT_EQ(take_snapshot(), none);
}

TEST_F(Stacking, ClosingAnActivatedWindowPutsBackWhatLayUnderItInTheNewOrder)
{
    const three_windows w = open_three();
    activate(w.p);
    // P's save buffer holds R's single-line frame where P covers it.
    const std::string saved = saved_bytes(w.p);
    // P is 36 columns wide, from 5 to 40. R's corner at (9, 30) is 6 rows down and 25 columns in,
    // so its character is at (6 * 36 + 25) * 2 = 482 and its attribute at 483. When P was first
    // opened only the pattern lay there, so the buffer must have been filled anew on activation.
    const int cols = 36;
    EXPECT_EQ(static_cast<std::uint8_t>(saved[(9 - 3) * cols * 2 + (30 - 5) * 2]), 0xDA);
    EXPECT_EQ(static_cast<std::uint8_t>(saved[(9 - 3) * cols * 2 + (30 - 5) * 2 + 1]), 0x4A);
    EXPECT_EQ(close_window(w.p), 0);
    EXPECT_TRUE(page_has_frame(9, 30, 20, 75, true, 0x4A));
    EXPECT_EQ(top_window, w.r);
}

TEST_F(Stacking, ClosingEachPlaceInTheOrder)
{
    struct close_case {
        const char* name;
        int which;              // 0 = P, 1 = Q, 2 = R
        std::vector<int> order; // what is left, bottom to top
    };
    const close_case cases[] = {
        {"top", 2, {0, 1}},
        {"middle", 1, {0, 2}},
        {"bottom", 0, {1, 2}},
    };
    const std::uint8_t attrs[] = {0x1E, 0x2F, 0x4A};
    const int rects[3][4] = {{3, 5, 12, 40}, {6, 20, 16, 60}, {9, 30, 20, 75}};
    for (const close_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        const three_windows w = open_three();
        const std::int16_t ids[] = {w.p, w.q, w.r};
        // Give the window that ends on top a cursor of its own; R is on top again after.
        const int new_top = c.order.back();
        // locate_window also raises the window, so R is activated next to get P, Q, R back. This
        // works because the new top is Q or R in each case; raising P this way would leave Q, P,
        // R, and the order check below would fail.
        locate_window(ids[new_top], 4, 7);
        activate(ids[2]);
        EXPECT_EQ(stacking_order(), (std::vector<int>{w.p, w.q, w.r}));
        // 0x11 is no window's colour, so the last check of the loop can tell the caller's colour
        // from that of a redrawn frame.
        color(1, 1);
        EXPECT_EQ(close_window(ids[c.which]), 0);
        std::vector<int> expected;
        for (int k : c.order)
            expected.push_back(ids[k]);
        EXPECT_EQ(stacking_order(), expected);
        expect_links_and_counts();
        EXPECT_EQ(window_table[expected.front()].below, -1);
        EXPECT_TRUE(page_has_frame(rects[new_top][0], rects[new_top][1], rects[new_top][2], rects[new_top][3], true,
                                   attrs[new_top]));
        const std::int16_t top_id = ids[new_top];
        // The stored (4, 7) must have survived the closing: Q gives (6 + 4, 20 + 7) = (10, 27), R
        // gives (13, 37).
        EXPECT_EQ(cursor_1based(), std::make_pair(rects[new_top][0] + window_table[top_id].cursor_row,
                                                  rects[new_top][1] + window_table[top_id].cursor_col));
        EXPECT_EQ(current_color, 0x11);
    }
}

TEST_F(Stacking, ClosingTheOnlyWindowPutsTheScreenBackAndTheCursorHome)
{
    fill_pattern(5);
    locate(20, 70);
    const std::string before = page_bytes_now();
    const std::int16_t id = open_window(1, 1, 25, 80);
    // No rectangle on the page is larger, so this pins scratch_size to the largest save buffer a
    // window can need.
    EXPECT_EQ(window_bytes(window_table[id]), scratch_size);
    print_window(id, "all over the screen");
    trace_video(true);
    EXPECT_EQ(close_window(id), 0);
    // No frame is drawn after the last window has gone.
    for (int i = 0; i < video_trace_length(); ++i)
        EXPECT_FALSE(video_trace_entry(i).function == 0x09 && video_trace_entry(i).ch == 0xC9) << i;
    trace_video(false);
    EXPECT_EQ(page_bytes_now(), before);
    EXPECT_EQ(top_window, -1);
    EXPECT_EQ(open_count, 0);
    // The cursor goes home and not back to (20, 70), where it was before the window was opened:
    // the page is restored in full, the cursor is not.
    EXPECT_EQ(cursor_1based(), std::make_pair(1, 1));
    EXPECT_EQ(close_window(id), -1);
    EXPECT_EQ(live_allocations(), 0);
}

TEST_F(Stacking, LocateWindowCutsBackOnlyAtTheBottomAndRight)
{
    struct locate_case {
        const char* name;
        int top, left, bottom, right;
        int row, col;
        int stored_row, stored_col;
    };
    // The largest stored value is the far edge minus the near edge minus 1: 16 - 5 - 1 = 10 and 46
    // - 10 - 1 = 35, or 0 when there is no inside row or column. Upwards and to the left the limit
    // is the screen, not the frame: page row 1 is 1 - 5 = -4 and page column 1 is 1 - 10 = -9.
    // Sums such as 5 + 32767 do not fit in 16 bits, hence the extreme rows of the table.
    const locate_case cases[] = {
        {"home", 5, 10, 16, 46, 1, 1, 1, 1},
        {"frame corner", 5, 10, 16, 46, 0, 0, 0, 0},
        {"past the last inside cell", 5, 10, 16, 46, 99, 99, 10, 35},
        {"no inside row", 5, 10, 6, 46, 1, 3, 0, 3},
        {"no inside column", 5, 10, 16, 11, 2, 1, 2, 0},
        // Off the screen is cut back to row 1 and column 1.
        {"above the screen", 5, 10, 16, 46, -9, -20, -4, -9},
        // However large, a row or column is cut back, never wrapped round.
        {"largest row and column", 5, 10, 16, 46, 32767, 32767, 10, 35},
        {"largest row, least column", 5, 10, 16, 46, 32767, -32768, 10, -9},
        {"least row, largest column", 5, 10, 16, 46, -32768, 32767, -4, 35},
    };
    for (const locate_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        const std::int16_t id = open_window(static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.left),
                                            static_cast<std::int16_t>(c.bottom), static_cast<std::int16_t>(c.right));
        locate_window(id, static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.col));
        EXPECT_EQ(window_table[id].cursor_row, c.stored_row);
        EXPECT_EQ(window_table[id].cursor_col, c.stored_col);
        EXPECT_EQ(cursor_1based(), std::make_pair(c.top + c.stored_row, c.left + c.stored_col));
    }
}

TEST_F(Stacking, PrintingAfterAHugeLocateStaysInsideTheWindow)
{
    const std::int16_t id = open_window(5, 5, 10, 20);
    // The row is cut back to 10 - 5 - 1 = 4, page row 9, while column 3 is kept as page column 8.
    locate_window(id, 32767, 3);
    print_window(id, "X");
    EXPECT_EQ(char_at(9, 8), 'X') << "the last inside row, column 3";
    close_window(id);
    // Closing puts back just the cells under the rectangle, so a character printed outside it
    // would still be on the page.
    EXPECT_EQ(first_cell_not_blank(0x07), "") << "nothing is left once it is closed";
}

TEST_F(Stacking, LocateWindowBringsACoveredWindowUpFirst)
{
    const three_windows w = open_three();
    locate_window(w.p, 2, 2);
    EXPECT_EQ(top_window, w.p);
    EXPECT_TRUE(page_has_frame(3, 5, 12, 40, true, 0x1E));
    EXPECT_EQ(cursor_1based(), std::make_pair(5, 7));
    EXPECT_EQ(current_color, 0x07);
}

TEST_F(Stacking, IdsThatNameNoOpenWindowChangeNothing)
{
    // Besides lying out of range, 256 would become 0, an open window, if it were cut to a byte.
    // 255 is the first index past the table, and -1 is the value the links use for no window.
    const std::int16_t bad_ids[] = {-1, -300, 255, 256, 32767, 3 /* a free slot */, 1 /* closed */};
    for (std::int16_t bad : bad_ids) {
        SCOPED_TRACE(bad);
        reset_machine();
        const three_windows w = open_three();
        close_window(w.q);
        locate(22, 3);
        const machine_snapshot before = take_snapshot();
        EXPECT_EQ(close_window(bad), -1);
        EXPECT_EQ(activate(bad), -1);
        // The calls from here to move_window have no result to check, so the snapshot alone shows
        // that they were refused.
        locate_window(bad, 2, 2);
        color_window(bad, 1, 2);
        scroll_window(bad, 1, 0);
        cls_window(bad);
        print_window(bad, "text\n\f");
        move_window(bad, 2);
        EXPECT_EQ(take_snapshot(), before);
    }
}

TEST_F(Stacking, RectanglesOffTheScreenOrTooSmallAreRefused)
{
    struct rect_case {
        int top, left, bottom, right;
    };
    // The cases break one limit each or several at once: rows 1 to 25, columns 1 to 80, and at
    // least two rows and two columns, so equal or reversed edges fail too.
    const rect_case cases[] = {
        {0, 5, 10, 20},  {5, 0, 10, 20},  {5, 5, 26, 20},  {5, 5, 10, 81}, {10, 5, 10, 20},
        {5, 20, 10, 20}, {11, 5, 10, 20}, {5, 21, 10, 20}, {-3, -3, 4, 4}, {1, 1, 25, 32767},
    };
    fill_pattern(6);
    // An open window with a double frame: a refusal that came only after this frame had been
    // turned single would show in the snapshot.
    open_window(2, 2, 8, 30);
    const machine_snapshot before = take_snapshot();
    for (const rect_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.top << "," << c.left << "," << c.bottom << "," << c.right);
        EXPECT_EQ(open_window(static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.left),
                              static_cast<std::int16_t>(c.bottom), static_cast<std::int16_t>(c.right)),
                  -1);
        EXPECT_EQ(take_snapshot(), before);
    }
    // The smallest window there is: two rows, two columns.
    EXPECT_EQ(open_window(24, 79, 25, 80), 1);
}

TEST_F(Stacking, EveryOperationPutsTheCallersColourBack)
{
    const three_windows w = open_three();
    color(5, 3);
    // The windows are named in turn so that calls meet one lying under another, where frames in
    // other colours have to be redrawn. One check at the end covers them all: an operation that
    // left a wrong colour would hand it to the next, which would put that same one back.
    const std::int16_t id = w.p;
    locate_window(id, 2, 2);
    activate(w.q);
    scroll_window(w.r, 1, 1);
    cls_window(w.p);
    print_window(w.q, "colour\n\f\t\r");
    move_window(w.r, 3);
    close_window(w.q);
    color_window(w.r, 1, 1);
    EXPECT_EQ(open_window(1, 1, 4, 4), w.q);
    EXPECT_EQ(current_color, 0x35);
}

} // namespace
} // namespace tesseline::testing
