// tests/demo/tour_page_test.cpp -- the page routine on its own, inside the
// test: numbers that name no page, and the introduction opened and closed.
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "host/host.h"
#include "tests/support/fixture.h"
#include "win/win.h"

// Only the page routine is run in this process: the ring's tables change as
// the whole tour runs, so the whole tour is tested through the program.
#include "demo/demo.h"

namespace tesseline::testing {
namespace {

struct TourPage : machine_test {
    void start(const std::string& keys)
    {
        host_options options;
        options.use_terminal = false;
        options.has_key_script = true;
        options.key_script = keys;
        options.speed = host_speed::instant;
        ASSERT_EQ(host_start(options), 0);
    }
};

TEST_F(TourPage, NumbersThatNameNoPageDoNothing)
{
    start("");
    fill_pattern(7);
    const std::string before = page_bytes_now();
    const auto cursor = cursor_1based();
    for (const std::int16_t page : {-32768, -3, 14, 15, 100, 32767}) {
        SCOPED_TRACE(page);
        tour_page(page);
        EXPECT_EQ(page_bytes_now(), before);
        EXPECT_EQ(cursor_1based(), cursor);
        EXPECT_EQ(open_count, 0);
        EXPECT_EQ(current_color, 7);
    }
    EXPECT_EQ(run_key_reads(), 0);
}

// The introduction stays open after its key; page -2 closes it, and the
// screen under it comes back.
TEST_F(TourPage, IntroductionStaysOpenUntilPageMinusTwo)
{
    start("x");
    fill_pattern(3);
    const std::string before = page_bytes_now();
    color_monitor = 1;
    tour_page(-1);
    EXPECT_EQ(run_key_reads(), 1);
    EXPECT_EQ(open_count, 1);
    EXPECT_EQ(top_window, intro_window);
    EXPECT_EQ(window_table[intro_window].attribute, 14); // its frame colour, taken after the prompt
    EXPECT_EQ(row_chars(17, 26, 28), "Press any key to continue...");
    EXPECT_EQ(attr_at(17, 26), 2);
    tour_page(-2);
    EXPECT_EQ(open_count, 0);
    EXPECT_EQ(page_bytes_now(), before);
    EXPECT_EQ(cursor_1based(), std::make_pair(1, 1));
    color_monitor = 0;
}

} // namespace
} // namespace tesseline::testing
