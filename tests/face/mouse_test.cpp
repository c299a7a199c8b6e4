// tests/face/mouse_test.cpp -- the face's mouse: the window and the part at a
// cell, a handle's hit test, dragging a window over others and back, and
// input read as one value from a key script holding mouse reports.
// SPDX-License-Identifier: MIT

#include <climits>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include <tesseline/face.h>
#include <tesseline/host.h>

#include "sys/sys.h"
#include "tests/support/fixture.h"
#include "win/win.h"

namespace tesseline {
namespace {

using namespace tesseline::face;
using FaceMouse = testing::machine_test;

// Over a patterned screen: a (3,5)-(12,40) at the bottom, b (6,20)-(16,60),
// c (9,30)-(20,75) on top, each with a line of its own text.
struct desk {
    text_window a, b, c;
};

void fill_desk(desk& d)
{
    testing::fill_pattern(9);
    d.a = text_window(3, 5, 12, 40, colour::yellow, colour::blue);
    d.a.print("window a\nsecond line");
    d.b = text_window(6, 20, 16, 60, colour::white, colour::green);
    d.b.print("window b");
    d.c = text_window(9, 30, 20, 75, colour::black, colour::cyan);
    d.c.print("window c");
}

// ---- What lies at a cell ----------------------------------------------------------------

TEST_F(FaceMouse, WindowAtAndPartAtTellTheTopmostWindowsPart)
{
    desk d;
    fill_desk(d);
    struct at_case {
        int row, col;
        const text_window* owner; // null: no window
        window_part part;
    };
    const at_case cases[] = {
        {3, 5, &d.a, window_part::top_edge},
        {12, 5, &d.a, window_part::frame},
        {4, 6, &d.a, window_part::inside},
        {6, 40, &d.b, window_part::top_edge}, // over a's right side
        {16, 20, &d.b, window_part::frame},
        {9, 75, &d.c, window_part::top_edge},
        {10, 31, &d.c, window_part::inside},
        {2, 5, nullptr, window_part::none},
        {0, 0, nullptr, window_part::none},
        {INT_MAX, 10, nullptr, window_part::none}, // beyond 16 bits
        {10, -70000, nullptr, window_part::none},
    };
    for (const at_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        const window_hit hit = window_at(c.row, c.col);
        EXPECT_EQ(hit.id, c.owner ? c.owner->id() : -1);
        EXPECT_EQ(hit.part, c.part);
        // Each handle sees its own part only where it is the one on top.
        for (const text_window* w : {&d.a, &d.b, &d.c})
            EXPECT_EQ(w->part_at(c.row, c.col), w == c.owner ? c.part : window_part::none);
    }
    const text_window empty;
    EXPECT_EQ(empty.part_at(4, 6), window_part::none);
}

// ---- Dragging ---------------------------------------------------------------------------

// The dragged window's new place shows what a window opened there would, and
// everything it uncovered is what lay under it: the screen is the one made by
// opening the windows with that one at the new place from the start.
TEST_F(FaceMouse, DragMovesTheWindowOverOthersAndBackExactly)
{
    desk d;
    fill_desk(d);
    ASSERT_TRUE(d.a.drag(0, 0)); // raised, nothing moved
    EXPECT_TRUE(d.a.is_on_top());
    const std::string raised = testing::page_bytes_now();

    ASSERT_TRUE(d.a.drag(9, 30));
    EXPECT_EQ(d.a.frame(), (rectangle{12, 35, 21, 70}));
    const std::string moved = testing::page_bytes_now();

    ASSERT_TRUE(d.a.drag(-9, -30));
    EXPECT_EQ(testing::page_bytes_now(), raised) << "dragged back, every cell is as it was";

    // The same desk made with a at the moved place, raised last.
    d = desk{};
    testing::reset_machine();
    testing::fill_pattern(9);
    text_window a(12, 35, 21, 70, colour::yellow, colour::blue);
    a.print("window a\nsecond line");
    text_window b(6, 20, 16, 60, colour::white, colour::green);
    b.print("window b");
    text_window c(9, 30, 20, 75, colour::black, colour::cyan);
    c.print("window c");
    a.activate();
    EXPECT_EQ(testing::page_bytes_now(), moved);
}

TEST_F(FaceMouse, DragStopsAtTheScreensEdges)
{
    struct edge_case {
        int rows, cols;
        bool whole;
        rectangle ends;
    };
    // The window starts at (3,5)-(12,40): 2 rows up and 4 columns left to the edges.
    const edge_case cases[] = {
        {-2, -4, true, {1, 1, 10, 36}},
        {-5, 3, false, {1, 8, 10, 43}},  // stopped going up, still went right
        {20, -1, false, {16, 4, 25, 39}}, // stopped going down
        {INT_MAX, INT_MIN, false, {16, 1, 25, 36}},
        {INT_MIN, INT_MAX, false, {1, 45, 10, 80}},
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "," + std::to_string(c.cols));
        testing::reset_machine();
        testing::fill_pattern(2);
        const std::string blank_desk = testing::page_bytes_now();
        {
            text_window w(3, 5, 12, 40);
            EXPECT_EQ(w.drag(c.rows, c.cols), c.whole);
            EXPECT_EQ(w.frame(), c.ends);
        }
        EXPECT_EQ(testing::page_bytes_now(), blank_desk) << "closed where it ended, nothing left behind";
    }
}

TEST_F(FaceMouse, DragThatCannotBeDoneChangesNothing)
{
    text_window empty;
    EXPECT_FALSE(empty.drag(1, 1));

    desk d;
    fill_desk(d);
    const std::string before = testing::page_bytes_now();
    fail_allocation(1); // move's picture buffer
    EXPECT_FALSE(d.a.drag(1, 0));
    EXPECT_EQ(d.a.frame(), (rectangle{3, 5, 12, 40}));
    EXPECT_EQ(testing::page_bytes_now(), before);
    EXPECT_TRUE(d.c.is_on_top());
}


// ---- Input ------------------------------------------------------------------------------

// Mouse reports in a key script's byte form, ESC [ < Cb ; col ; row, M for a
// press or a move and m for a release, among keys: each comes from
// next_input as one value with the fields the face gives it.
TEST_F(FaceMouse, InputComesAsOneValueForKeysAndTheMouse)
{
    EXPECT_EQ(use_mouse(), 0) << "no host, no mouse";
    host_options options;
    options.use_terminal = false;
    options.has_key_script = true;
    options.key_delay = 0.5;
    options.key_script = std::string("\x1b[<0;10;5M"    // left press at 5,10
                                     "\x1b[<32;12;6M"   // moved to 6,12 with it held
                                     "\x1b[<0;12;6m"    // released there
                                     "\x1b[<35;40;10M"  // a move with no button: not asked for
                                     "\x1b[<30;20;7M"   // right press with Shift, Alt and Ctrl
                                     "\x1b[<2;20;7m"    // and its release
                                     "\x1b[<35;41;11M"  // a move with no button, asked for
                                     "\x1b[<65;3;4M"    // wheel down
                                     "\x1b[<80;3;4M")   // wheel up with Ctrl
                         + std::string("\0H", 2)                 // Up
                         + "q";
    ASSERT_EQ(host_start(options), 0);
    EXPECT_EQ(use_mouse(), 3);
    EXPECT_EQ(next_input_within(100).kind, input_kind::none) << "the first item is due after 0.5 s";

    struct event_case {
        input_kind kind;
        int key, row, col;
        mouse_button button;
        int buttons;
        bool shift, ctrl, alt;
    };
    const auto expect_next = [](const event_case& want) {
        const input got = next_input();
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.key, want.key);
        EXPECT_EQ(got.row, want.row);
        EXPECT_EQ(got.col, want.col);
        EXPECT_EQ(got.button, want.button);
        EXPECT_EQ(got.buttons, want.buttons);
        EXPECT_EQ(got.shift, want.shift);
        EXPECT_EQ(got.ctrl, want.ctrl);
        EXPECT_EQ(got.alt, want.alt);
    };
    const event_case drag[] = {
        {input_kind::press, 0, 5, 10, mouse_button::left, 1, false, false, false},
        {input_kind::move, 0, 6, 12, mouse_button::none, 1, false, false, false},
        {input_kind::release, 0, 6, 12, mouse_button::left, 0, false, false, false},
    };
    for (std::size_t i = 0; i < std::size(drag); ++i) {
        SCOPED_TRACE("drag event " + std::to_string(i + 1));
        expect_next(drag[i]);
    }
    // The driver's counts saw the same: one press at 5,10, one release at
    // 6,12, and asked again, none.
    const button_count pressed = presses(mouse_button::left);
    EXPECT_EQ(pressed.count, 1);
    EXPECT_EQ(pressed.row * 100 + pressed.col, 510);
    const button_count released = releases(mouse_button::left);
    EXPECT_EQ(released.count, 1);
    EXPECT_EQ(released.row * 100 + released.col, 612);
    EXPECT_EQ(presses(mouse_button::left).count, 0);
    EXPECT_EQ(presses(mouse_button::left).row, 0);
    EXPECT_EQ(presses(mouse_button::none).count, 0);

    {
        SCOPED_TRACE("right press, the move before it left out");
        expect_next({input_kind::press, 0, 7, 20, mouse_button::right, 2, true, true, true});
    }
    const pointer_state held = pointer();
    EXPECT_EQ(held.row * 100 + held.col, 720);
    EXPECT_TRUE(is_held(held.buttons, mouse_button::right));
    EXPECT_FALSE(is_held(held.buttons, mouse_button::left));
    EXPECT_FALSE(is_held(held.buttons, mouse_button::none));

    const event_case rest[] = {
        {input_kind::release, 0, 7, 20, mouse_button::right, 0, false, false, false},
        {input_kind::move, 0, 11, 41, mouse_button::none, 0, false, false, false},
        {input_kind::wheel_down, 0, 4, 3, mouse_button::none, 0, false, false, false},
        {input_kind::wheel_up, 0, 4, 3, mouse_button::none, 0, false, true, false},
        {input_kind::key, key_up, 4, 3, mouse_button::none, 0, false, false, false}, // at the pointer
        {input_kind::key, 'q', 4, 3, mouse_button::none, 0, false, false, false},
    };
    for (std::size_t i = 0; i < std::size(rest); ++i) {
        SCOPED_TRACE("event " + std::to_string(i + 5));
        if (i == 1)
            report_moves(true);
        expect_next(rest[i]);
    }
    host_stop();
}

} // namespace
} // namespace tesseline
