// tests/win/storage_test.cpp -- every window operation with each of its
// allocations failing in turn: nothing changes, nothing is drawn, the display
// stays on; and with one allocation more allowed, the operation goes through.
// SPDX-License-Identifier: MIT

#include <functional>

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

using StorageFailure = machine_test;

// P (id 0) at the bottom, Q (1), R (2) on top, over a pattern; the current
// colour and the cursor are set apart from every window's.
void set_up_three()
{
    fill_pattern(21);
    color(14, 1);
    open_window(3, 5, 12, 40);
    print_window(0, "bottom window P");
    color(15, 2);
    open_window(6, 20, 16, 60);
    color(10, 4);
    open_window(9, 30, 20, 75);
    print_window(2, "top window R");
    color(5, 3);
    locate(24, 70);
}

TEST_F(StorageFailure, EveryAllocationPointOfEveryOperation)
{
    struct failure_case {
        const char* name;
        std::function<void()> set_up;
        std::function<int()> operation; // its result, 0 for those with none
        int points;                     // allocations the operation makes, in order
        bool returns_value;
    };
    const auto none = [] { fill_pattern(22); };
    const failure_case cases[] = {
        {"first open_window", none, [] { return int{open_window(2, 2, 20, 70)}; }, 1, true},
        {"open_window over others", set_up_three, [] { return int{open_window(1, 1, 25, 80)}; }, 1, true},
        {"close_window of the bottom", set_up_three, [] { return int{close_window(0)}; }, 1, true},
        {"close_window of the top", set_up_three, [] { return int{close_window(2)}; }, 1, true},
        {"close_window of the only window",
         [] {
             fill_pattern(23);
             open_window(4, 4, 9, 30);
         },
         [] { return int{close_window(0)}; }, 1, true},
        {"activate of the bottom", set_up_three, [] { return int{activate(0)}; }, 1, true},
        {"activate of the middle", set_up_three, [] { return int{activate(1)}; }, 1, true},
        {"locate_window on a covered window", set_up_three,
         [] {
             locate_window(0, 2, 2);
             return 0;
         },
         1, false},
        {"scroll_window on a covered window", set_up_three,
         [] {
             scroll_window(0, 1, 0);
             return 0;
         },
         1, false},
        {"cls_window on a covered window", set_up_three,
         [] {
             cls_window(1);
             return 0;
         },
         1, false},
        {"print_window on a covered window", set_up_three,
         [] {
             print_window(0, "more\n\f\tX");
             return 0;
         },
         1, false},
        {"print_window on the top", set_up_three,
         [] {
             print_window(2, "more\n\f\tX");
             return 0;
         },
         0, false},
        {"move_window of a covered window", set_up_three,
         [] {
             move_window(0, 2);
             return 0;
         },
         2, false},
        {"move_window of the top", set_up_three,
         [] {
             move_window(2, 4);
             return 0;
         },
         1, false},
    };
    for (const failure_case& c : cases) {
        for (int k = 1; k <= c.points + 1; ++k) {
            SCOPED_TRACE(::testing::Message() << c.name << ", allocation " << k << " fails");
            reset_machine();
            c.set_up();
            const machine_snapshot before = take_snapshot();
            trace_video(true);
            fail_allocation(k);
            const int result = c.operation();
            fail_allocation(0);
            const int calls = video_trace_length();
            trace_video(false);
            EXPECT_TRUE(display_is_on());
            if (k <= c.points) {
                EXPECT_EQ(result, c.returns_value ? -1 : 0);
                EXPECT_EQ(take_snapshot(), before);
                EXPECT_EQ(calls, 0) << "video services were called";
            } else {
                // One allocation more than the operation makes: it goes through.
                EXPECT_NE(result, -1);
                EXPECT_NE(take_snapshot(), before);
            }
            expect_links_and_counts();
            EXPECT_EQ(live_allocations(), open_count);
        }
    }
}

} // namespace
} // namespace tesseline::testing
