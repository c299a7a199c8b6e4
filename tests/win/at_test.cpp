// tests/win/at_test.cpp -- which window a cell shows, and on which part: three
// overlapping windows asked at their corners, edges and insides, and again
// after the order changes and after a close.
// SPDX-License-Identifier: MIT

#include <string>

#include <gtest/gtest.h>

#include <tesseline/tesseline.h>

#include "tests/support/fixture.h"
#include "win/win.h"

namespace tesseline::testing {
namespace {

using WindowAt = machine_test;

struct at_case {
    int row, col;
    int id;   // index into the windows opened (0 p, 1 q, 2 r), -1 for none
    int part; // window_inside, window_frame, window_top_edge, 0
};

std::string name_of(const at_case& c) { return std::to_string(c.row) + "," + std::to_string(c.col); }

void expect_cases(const std::int16_t (&ids)[3], const at_case* begin, const at_case* end)
{
    for (const at_case* c = begin; c != end; ++c) {
        std::int16_t part = 99;
        const std::int16_t got = window_at(static_cast<std::int16_t>(c->row), static_cast<std::int16_t>(c->col), &part);
        EXPECT_EQ(got, c->id < 0 ? -1 : ids[c->id]) << name_of(*c);
        EXPECT_EQ(part, c->part) << name_of(*c);
    }
}

// p (3,5)-(12,40) at the bottom, q (6,20)-(16,60) over it, r (9,30)-(20,75) on top.
struct three {
    std::int16_t ids[3];
};

three open_three()
{
    fill_pattern(5);
    return {{open_window(3, 5, 12, 40), open_window(6, 20, 16, 60), open_window(9, 30, 20, 75)}};
}

TEST_F(WindowAt, TopmostWindowAndItsPartOverTheStack)
{
    const three w = open_three();
    const std::string before = page_bytes_now();
    const std::int16_t colour_before = current_color;
    const at_case cases[] = {
        // p alone: its corners are top edge (top row) or frame (bottom row).
        {3, 5, 0, window_top_edge},
        {3, 40, 0, window_top_edge},
        {3, 22, 0, window_top_edge},
        {12, 5, 0, window_frame},
        {7, 5, 0, window_frame},
        {4, 6, 0, window_inside},
        // q covers p's right part and its bottom-right corner.
        {6, 20, 1, window_top_edge},
        {6, 40, 1, window_top_edge}, // p's right side, under q's top edge
        {12, 25, 1, window_inside},  // p's bottom edge, under q's inside
        {7, 21, 1, window_inside},
        {16, 20, 1, window_frame},
        {10, 20, 1, window_frame},
        // r on top of both.
        {9, 30, 2, window_top_edge},
        {10, 30, 2, window_frame},
        {10, 31, 2, window_inside},
        {20, 75, 2, window_frame},
        {15, 60, 2, window_inside}, // q's right side, under r
        // Nothing there, and cells off the screen.
        {2, 5, -1, 0},
        {21, 50, -1, 0},
        {1, 80, -1, 0},
        {0, 0, -1, 0},
        {-1, 10, -1, 0},
        {26, 30, -1, 0},
        {10, 81, -1, 0},
    };
    expect_cases(w.ids, std::begin(cases), std::end(cases));
    EXPECT_EQ(window_at(10, 31, nullptr), w.ids[2]); // no part asked for
    EXPECT_EQ(page_bytes_now(), before) << "asking changes nothing on the screen";
    EXPECT_EQ(current_color, colour_before);
}

TEST_F(WindowAt, FollowsActivateAndClose)
{
    const three w = open_three();
    ASSERT_EQ(activate(w.ids[0]), 0); // p up: it now covers q and r where they meet it
    const at_case raised[] = {
        {12, 40, 0, window_frame},
        {10, 31, 0, window_inside},
        {9, 30, 0, window_inside},
        {6, 40, 0, window_frame},
        // Below p, r (opened after q) is still above q.
        {13, 41, 2, window_inside},
        {13, 29, 1, window_inside},
    };
    expect_cases(w.ids, std::begin(raised), std::end(raised));

    ASSERT_EQ(close_window(w.ids[2]), 0); // r gone: q shows where it was
    const at_case closed[] = {{13, 41, 1, window_inside}, {16, 60, 1, window_frame}, {20, 75, -1, 0}};
    expect_cases(w.ids, std::begin(closed), std::end(closed));

    close_window(w.ids[0]);
    close_window(w.ids[1]);
    std::int16_t part = 99;
    EXPECT_EQ(window_at(10, 31, &part), -1) << "no window open";
    EXPECT_EQ(part, 0);
}

} // namespace
} // namespace tesseline::testing
