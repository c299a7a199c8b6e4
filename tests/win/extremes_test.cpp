// tests/win/extremes_test.cpp -- every row, column, count, direction and id
// argument of the public calls takes each 16-bit extreme in turn, the others
// ordinary: every call ends, stays inside the memory it was given, leaves the
// window table whole, and a window call draws only where windows are.
// SPDX-License-Identifier: MIT

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tesseline/tesseline.h>

#include "sys/sys.h"
#include "tests/support/fixture.h"
#include "tests/support/window_rectangles.h"
#include "tests/win/window_checks.h"
#include "win/win.h"

namespace tesseline::testing {
namespace {

const std::int16_t extremes[] = {-32768, -1, 0, 1, 25, 26, 80, 81, 32767};

// One public call: its arguments' names and ordinary values, and the call.
struct call_case {
    const char* name;
    std::vector<const char*> arguments;
    std::vector<std::int16_t> ordinary;
    bool window_call;
    std::function<void(const std::vector<std::int16_t>&)> call;
};

// A save or restore into a buffer of exactly rows x cols x 2 bytes, with a
// guard after it that must stay as it was.
void save_restore_checked(const std::vector<std::int16_t>& a)
{
    const long rows = a[2] < a[0] ? 0 : long{a[2]} - a[0] + 1;
    const long cols = a[3] < a[1] ? 0 : long{a[3]} - a[1] + 1;
    const auto size = static_cast<std::size_t>(rows * cols * 2);
    std::vector<std::uint8_t> buffer(size + 64, 0xEE);
    save_restore(a[0], a[1], a[2], a[3], buffer.data(), a[4]);
    for (std::size_t i = size; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xEE) << "byte " << i - size << " past the buffer";
}

void copy_bytes_checked(const std::vector<std::int16_t>& a)
{
    const std::size_t size = a[0] > 0 ? static_cast<std::size_t>(a[0]) : 0;
    std::vector<std::uint8_t> source(size + 64, 0x11), destination(size + 64, 0xEE);
    copy_bytes(source.data(), destination.data(), a[0]);
    for (std::size_t i = size; i < destination.size(); ++i)
        ASSERT_EQ(destination[i], 0xEE) << "byte " << i - size << " past the count";
}

std::vector<call_case> calls()
{
    using args = const std::vector<std::int16_t>&;
    return {
        {"color", {"fg", "bg"}, {14, 1}, false, [](args a) { color(a[0], a[1]); }},
        {"locate", {"row", "col"}, {5, 10}, false, [](args a) { locate(a[0], a[1]); }},
        {"v_bar",
         {"count"},
         {5},
         false,
         [](args a) {
             locate(3, 3);
             v_bar(a[0], 'v');
         }},
        {"h_bar",
         {"count"},
         {5},
         false,
         [](args a) {
             locate(3, 3);
             h_bar(a[0], 'h');
         }},
        {"scroll",
         {"top", "left", "bottom", "right", "lines", "direction"},
         {5, 10, 20, 70, 1, 0},
         false,
         [](args a) { scroll(a[0], a[1], a[2], a[3], a[4], a[5]); }},
        {"box",
         {"top", "left", "bottom", "right"},
         {5, 10, 20, 70},
         false,
         [](args a) { box(a[0], a[1], a[2], a[3]); }},
        {"minor_box",
         {"top", "left", "bottom", "right"},
         {5, 10, 20, 70},
         false,
         [](args a) { minor_box(a[0], a[1], a[2], a[3]); }},
        {"window",
         {"top", "left", "bottom", "right"},
         {5, 10, 20, 70},
         false,
         [](args a) { window(a[0], a[1], a[2], a[3]); }},
        {"save", {"top", "left", "bottom", "right", "direction"}, {5, 10, 20, 70, 0}, false, save_restore_checked},
        {"restore", {"top", "left", "bottom", "right", "direction"}, {5, 10, 20, 70, 1}, false, save_restore_checked},
        {"copy_bytes", {"count"}, {5}, false, copy_bytes_checked},
        {"open_window",
         {"top", "left", "bottom", "right"},
         {5, 10, 20, 70},
         true,
         [](args a) { open_window(a[0], a[1], a[2], a[3]); }},
        {"close_window", {"id"}, {0}, true, [](args a) { close_window(a[0]); }},
        {"activate", {"id"}, {0}, true, [](args a) { activate(a[0]); }},
        {"locate_window",
         {"id", "row", "col"},
         {0, 2, 3},
         true,
         [](args a) {
             locate_window(a[0], a[1], a[2]);
             print_window(a[0], "Xy");
         }},
        {"color_window",
         {"id", "fg", "bg"},
         {0, 14, 1},
         true,
         [](args a) {
             color_window(a[0], a[1], a[2]);
             print_window(a[0], "c");
         }},
        {"scroll_window",
         {"id", "lines", "direction"},
         {0, 1, 0},
         true,
         [](args a) { scroll_window(a[0], a[1], a[2]); }},
        {"cls_window", {"id"}, {0}, true, [](args a) { cls_window(a[0]); }},
        {"print_window", {"id"}, {0}, true, [](args a) { print_window(a[0], "text\tand\nmore\r\f!"); }},
        {"move_window", {"id", "direction"}, {0, 2}, true, [](args a) { move_window(a[0], a[1]); }},
    };
}

// The exploding box grows a frame per row: rows tens of thousands apart take
// seconds (minutes under the sanitizers).  Those cases have a test of their own.
bool far_apart_rows(const call_case& c, const std::vector<std::int16_t>& a)
{
    return std::string(c.name) == "window" && long{a[2]} - a[0] > 1000;
}

void run_case(const call_case& c, const std::vector<std::int16_t>& a)
{
    reset_machine();
    fill_pattern(9);
    color(14, 1);
    ASSERT_EQ(open_window(3, 5, 12, 40), 0);
    color(10, 4);
    ASSERT_EQ(open_window(9, 30, 20, 75), 1);
    color(7, 0);
    const std::string before = page_bytes_now();
    const std::vector<rectangle> open_before = open_rectangles();

    c.call(a);

    expect_links_and_counts();
    EXPECT_EQ(live_allocations(), open_count) << "nothing outlives its operation or window";
    EXPECT_TRUE(display_is_on());
    if (c.window_call) {
        EXPECT_EQ(current_color, 7) << "the caller's colour is put back";
        // Told to print left of or above the window: it does.
        const bool told_outside = std::string(c.name) == "locate_window" && (a[1] < 0 || a[2] < 0);
        if (!told_outside && !a_cursor_lies_outside()) {
            const auto [row, col] = cell_changed_outside_windows(before, open_before);
            ASSERT_EQ(row, 0) << "cell " << row << "," << col << " outside every window changed";
        }
    }
    while (top_window != -1)
        ASSERT_EQ(close_window(top_window), 0);
    EXPECT_EQ(live_allocations(), 0);
}

// Calls f for each call, argument and extreme, with the case's arguments.
void for_each_case(const std::function<void(const call_case&, const std::vector<std::int16_t>&)>& f)
{
    for (const call_case& c : calls())
        for (std::size_t i = 0; i < c.arguments.size(); ++i)
            for (const std::int16_t value : extremes) {
                std::vector<std::int16_t> a = c.ordinary;
                a[i] = value;
                f(c, a);
            }
}

std::string described(const call_case& c, const std::vector<std::int16_t>& a)
{
    std::string text = std::string(c.name) + "(";
    for (std::size_t i = 0; i < a.size(); ++i)
        text += (i ? ", " : "") + std::string(c.arguments[i]) + " " + std::to_string(a[i]);
    return text + ")";
}

TEST(Extremes, EveryArgumentTakesEveryExtreme)
{
    for_each_case([](const call_case& c, const std::vector<std::int16_t>& a) {
        if (far_apart_rows(c, a) || ::testing::Test::HasFatalFailure())
            return;
        SCOPED_TRACE(described(c, a));
        run_case(c, a);
    });
}

TEST(ExtremesSlow, ExplodingBoxWithRowsFarApart)
{
    for_each_case([](const call_case& c, const std::vector<std::int16_t>& a) {
        if (!far_apart_rows(c, a) || ::testing::Test::HasFatalFailure())
            return;
        SCOPED_TRACE(described(c, a));
        run_case(c, a);
    });
}

} // namespace
} // namespace tesseline::testing
