// tests/host/clock_test.cpp -- the adapter clock and the pacing profiles: the
// adapter time of known drawings, and which pictures each profile presents.
// SPDX-License-Identifier: MIT

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "host/host.h"
#include "screen/screen.h"
#include "sys/sys.h"
#include "tests/support/fixture.h"

namespace tesseline {
namespace {

using testing::machine_test;

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t frame_ns = ns_per_second / retraces_per_second;

struct clock_test : machine_test {
    void start(host_speed speed, const std::string& keys = "")
    {
        host_options options;
        options.use_terminal = false;
        options.has_key_script = true;
        options.key_script = keys;
        options.speed = speed;
        ASSERT_EQ(host_start(options), 0);
    }
    // Adapter time that f takes.
    template <typename F>
    std::int64_t time_of(F f)
    {
        const std::int64_t before = clock_now();
        f();
        return clock_now() - before;
    }
};

TEST(RetraceTimes, EachRetraceIsItsOwnIndexWithNoDrift)
{
    for (const std::int64_t k : {1LL, 2LL, 59LL, 60LL, 61LL, 3600LL, 1'000'003LL}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(retrace_index(retrace_time(k)), k);
        EXPECT_EQ(retrace_index(retrace_time(k) - 1), k - 1);
    }
    EXPECT_EQ(retrace_time(60), ns_per_second);
}

TEST_F(clock_test, PcCalibrationFigures)
{
    start(host_speed::pc);
    // A full-screen window's exploding box takes about a third of a second,
    // a 5 x 10 window's about 40 ms.
    const std::int64_t full = time_of([] { window(1, 1, 25, 80); });
    EXPECT_GT(full, 300 * ms);
    EXPECT_LT(full, 370 * ms);
    const std::int64_t small = time_of([] { window(10, 10, 14, 19); });
    EXPECT_GT(small, 35 * ms);
    EXPECT_LT(small, 45 * ms);
}

TEST_F(clock_test, EachMoveOfTheTopWindowTakesOneFrame)
{
    start(host_speed::pc);
    const std::int16_t id = open_window(5, 5, 12, 30);
    ASSERT_GE(id, 0);
    move_window(id, 2); // lands the clock just after a retrace
    const std::int64_t ten = time_of([&] {
        for (int i = 0; i < 10; ++i)
            move_window(id, 2);
    });
    EXPECT_EQ(retrace_index(clock_now()) - retrace_index(clock_now() - ten), 10);
    EXPECT_GT(ten, 9 * frame_ns);
    EXPECT_LT(ten, 11 * frame_ns);
}

TEST_F(clock_test, WhatCostsTimeInEachProfile)
{
    struct profile_case {
        host_speed speed;
        bool services_cost;
        bool retrace_waits_cost;
    };
    for (const profile_case c : {profile_case{host_speed::pc, true, true},
                                 {host_speed::fast, false, true},
                                 {host_speed::instant, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.speed));
        start(c.speed);
        EXPECT_EQ(time_of([] { box(1, 1, 10, 10); }) > 0, c.services_cost);
        // The wait ends on the next retrace: in fast pacing the clock stands
        // on retraces, so that is one whole frame.
        const std::int64_t next = retrace_time(retrace_index(clock_now()) + 1);
        display_off();
        EXPECT_EQ(clock_now(), c.retrace_waits_cost ? next : 0);
        if (c.speed == host_speed::fast) {
            EXPECT_EQ(next, retrace_time(1));
        }
        display_on();
        host_stop();
    }
}

TEST_F(clock_test, RectangleCopiesCostOnlyTheirVideoModeCalls)
{
    start(host_speed::pc);
    std::uint8_t buffer[4000];
    // save_restore asks the video mode once per row: that is all it costs.
    EXPECT_EQ(time_of([&] { save_restore(1, 1, 25, 80, buffer, 0); }), 25 * video_service_cost(0x0F, 0));
}

TEST_F(clock_test, KeyWaitLastsTheKeyDelayInEveryProfile)
{
    for (const host_speed speed : {host_speed::pc, host_speed::fast, host_speed::instant}) {
        SCOPED_TRACE(static_cast<int>(speed));
        host_options options;
        options.use_terminal = false;
        options.has_key_script = true;
        options.key_script = "ab";
        options.speed = speed;
        options.key_delay = 0.5;
        ASSERT_EQ(host_start(options), 0);
        EXPECT_EQ(time_of([] { read_key(); }), ns_per_second / 2);
        host_stop();
    }
}

TEST_F(clock_test, FastPacingPresentsAtEachRetraceWait)
{
    start(host_speed::fast, "k");
    const std::int16_t id = open_window(5, 5, 12, 30);
    const long after_open = run_pictures_presented();
    for (int i = 0; i < 10; ++i)
        move_window(id, 3);
    // Each move's retrace presents the picture the move before it left.
    EXPECT_EQ(run_pictures_presented() - after_open, 10);
}

TEST_F(clock_test, InstantPacingPresentsOnlyAtKeyReadsAndTheEnd)
{
    start(host_speed::instant, "k");
    const std::int16_t id = open_window(5, 5, 12, 30);
    for (int i = 0; i < 10; ++i)
        move_window(id, 3);
    EXPECT_EQ(run_pictures_presented(), 0);
    read_key();
    EXPECT_EQ(run_pictures_presented(), 1);
    move_window(id, 3);
    host_stop();
    EXPECT_EQ(run_pictures_presented(), 2);
}

TEST_F(clock_test, NothingIsPresentedWhileTheDisplayIsOff)
{
    start(host_speed::pc, "k");
    box(1, 1, 10, 10);
    display_off();
    const long before = run_pictures_presented();
    for (int i = 0; i < 20; ++i) // a scroll costs more than a frame
        scroll(1, 1, 25, 80, 1, 0);
    read_key();
    EXPECT_EQ(run_pictures_presented(), before);
    display_on();
    scroll(1, 1, 25, 80, 1, 0);
    EXPECT_EQ(run_pictures_presented(), before + 1);
}

TEST_F(clock_test, MonochromeDisplayIsNeverOff)
{
    host_options options;
    options.use_terminal = false;
    options.has_key_script = true;
    options.adapter = host_adapter::mda;
    options.speed = host_speed::pc;
    ASSERT_EQ(host_start(options), 0);
    EXPECT_EQ(video_mode(), 7);
    display_off();
    EXPECT_TRUE(display_is_on());
    const long before = run_pictures_presented();
    scroll(1, 1, 25, 80, 1, 0);
    EXPECT_EQ(run_pictures_presented(), before + 1);
}

} // namespace
} // namespace tesseline
