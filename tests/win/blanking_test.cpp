// tests/win/blanking_test.cpp -- what the user sees of each restack: the
// pictures a headless host presents at each blanking of the display, one per
// retrace wait, so that the frame changes made before the display goes off
// show and nothing done while it is off ever does.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tesseline/host.h>
#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

#include "tests/support/fixture.h"

namespace tesseline::testing {
namespace {

using DisplayBlanking = machine_test;

struct picture {
    std::string bytes; // 4000-byte page, then cursor row and column, 0-based
    std::uint8_t ch(int row, int col) const
    {
        return static_cast<std::uint8_t>(bytes[(row - 1) * 160 + (col - 1) * 2]);
    }
    std::uint8_t attr(int row, int col) const
    {
        return static_cast<std::uint8_t>(bytes[(row - 1) * 160 + (col - 1) * 2 + 1]);
    }
};

std::vector<picture> read_frames(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<picture> frames;
    for (std::size_t at = 0; at + 4002 <= all.size(); at += 4002)
        frames.push_back({all.substr(at, 4002)});
    return frames;
}

TEST_F(DisplayBlanking, EachRestackShowsTheFramesAsTheyStandWhenTheDisplayGoesOff)
{
    const std::string path = ::testing::TempDir() + "tesseline_win_blanking.frames";
    host_options options;
    options.use_terminal = false;
    options.has_key_script = true;
    options.dump_frames = path;
    options.speed = host_speed::fast;
    ASSERT_EQ(host_start(options), 0);

    color(14, 1);
    const std::int16_t a = open_window(2, 2, 10, 30);
    color(2, 0);
    const std::int16_t b = open_window(5, 20, 15, 60);
    activate(a);
    close_window(a);
    move_window(b, 2);
    host_stop();

    const std::vector<picture> frames = read_frames(path);
    ASSERT_EQ(frames.size(), 6u);
    // 0: the first open blanks for its copy: nothing drawn yet.
    EXPECT_EQ(frames[0].ch(2, 2), 0x20);
    // 1: opening b: a's frame is already single-line in a's colour.
    EXPECT_EQ(frames[1].ch(2, 2), 0xDA);
    EXPECT_EQ(frames[1].attr(2, 2), 0x1E);
    EXPECT_EQ(frames[1].ch(5, 20), 0x20);
    // 2: activating a: the display goes off before anything changes; b is
    // still on top, double-line.
    EXPECT_EQ(frames[2].ch(5, 20), 0xC9);
    EXPECT_EQ(frames[2].attr(5, 20), 0x02);
    // 3: closing a, the top window: its frame is turned single first.
    EXPECT_EQ(frames[3].ch(2, 2), 0xDA);
    EXPECT_EQ(frames[3].ch(10, 30), 0xD9);
    // 4: moving b: b on top, double-line, not yet moved.
    EXPECT_EQ(frames[4].ch(2, 2), 0x20);
    EXPECT_EQ(frames[4].ch(5, 20), 0xC9);
    // 5: the end: b one column to the right.
    EXPECT_EQ(frames[5].ch(5, 20), 0x20);
    EXPECT_EQ(frames[5].ch(5, 21), 0xC9);
    std::remove(path.c_str());
}

} // namespace
} // namespace tesseline::testing
