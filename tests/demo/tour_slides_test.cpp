// tests/demo/tour_slides_test.cpp -- the ring windows' slides between the
// pages, followed picture by picture: each window's runs of moves and where it
// stands when it closes.
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/demo/tour_run.h"

namespace tesseline::testing {
namespace {

struct position {
    int top, left;
    bool operator==(const position&) const = default;
};

// Where ring window i stands in a picture: its 5 x 10 frame (single or double)
// in its own colour round a first inside row of "TESSELIN".  False when it
// is not wholly in view.
bool find_ring_window(const screen_record& r, int i, position& at)
{
    const auto colour = static_cast<std::uint8_t>(i + 1);
    for (int row = 1; row <= 21; ++row)
        for (int col = 1; col <= 71; ++col) {
            const std::uint8_t corner = r.ch(row, col), other = r.ch(row, col + 9);
            const bool framed = (corner == 0xC9 && other == 0xBB) || (corner == 0xDA && other == 0xBF);
            if (framed && r.attr(row, col) == colour && r.attr(row + 4, col + 9) == colour &&
                r.text(row + 1, col + 1, 8) == "TESSELIN") {
                at = {row, col};
                return true;
            }
        }
    return false;
}

struct run {
    const char* direction;
    int moves;
    bool operator==(const run&) const = default;
};

std::ostream& operator<<(std::ostream& out, const run& r) { return out << r.direction << " " << r.moves; }

const char* direction_of(const position& from, const position& to)
{
    if (to.top == from.top - 1 && to.left == from.left)
        return "up";
    if (to.top == from.top + 1 && to.left == from.left)
        return "down";
    if (to.left == from.left + 1 && to.top == from.top)
        return "right";
    if (to.left == from.left - 1 && to.top == from.top)
        return "left";
    return "jump";
}

// With fast pacing every move waits for a retrace, and the picture of each
// step is presented there, so the frame dump holds the window at every place
// it passes through.
TEST(TourSlides, EachRingWindowSlidesAlongItsRunsAndClosesMidScreen)
{
    struct step {
        int window;
        std::vector<run> runs;
        position closed_at;
    };
    const step steps[] = {
        {13, {{"right", 21}}, {8, 27}},
        {12, {{"up", 4}, {"right", 26}}, {10, 32}},
        {11, {{"up", 9}, {"right", 25}}, {11, 31}},
        {10, {{"left", 15}, {"up", 9}, {"right", 25}}, {11, 31}},
        {9, {{"left", 30}, {"up", 9}, {"right", 25}}, {11, 31}},
        {8, {{"left", 45}, {"up", 9}, {"right", 25}}, {11, 31}},
        {7, {{"left", 60}, {"up", 9}, {"right", 25}}, {11, 31}},
        {6, {{"down", 6}, {"left", 60}, {"up", 9}, {"right", 30}}, {11, 36}},
        {5, {{"down", 12}, {"left", 60}, {"up", 9}, {"right", 30}}, {11, 36}},
        {4, {{"down", 18}, {"left", 60}, {"up", 9}, {"right", 30}}, {11, 36}},
        {3, {{"right", 15}, {"down", 18}, {"left", 60}, {"up", 9}, {"right", 25}}, {11, 31}},
        {2, {{"right", 30}, {"down", 18}, {"left", 60}, {"up", 9}, {"right", 25}}, {11, 31}},
        {1, {{"right", 45}, {"down", 18}, {"left", 60}, {"up", 9}, {"right", 25}}, {11, 31}},
        {0, {{"right", 60}, {"down", 18}, {"left", 60}, {"up", 9}, {"right", 25}}, {11, 31}},
    };
    const tour_result tour = run_tour(tour_keys('y'), {"--speed", "fast"}, true);
    ASSERT_EQ(tour.records.size(), 40u);

    // The slides begin after the introduction's key wait.
    std::size_t frame = 0;
    while (frame < tour.frames.size() && tour.frames[frame].bytes != tour.records[key_read::introduction - 1].bytes)
        ++frame;
    ASSERT_LT(frame, tour.frames.size());

    int total = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("ring window " + std::to_string(s.window));
        // Follow the window from its place in the ring until it is gone.
        std::vector<position> path;
        for (; frame < tour.frames.size(); ++frame) {
            position p;
            if (!find_ring_window(tour.frames[frame], s.window, p)) {
                if (path.size() > 1)
                    break; // closed
                continue;  // still at home, covered by a page for now
            }
            if (path.empty() || !(path.back() == p))
                path.push_back(p);
        }
        std::vector<run> runs;
        for (std::size_t k = 1; k < path.size(); ++k) {
            const char* d = direction_of(path[k - 1], path[k]);
            if (!runs.empty() && std::string(runs.back().direction) == d)
                ++runs.back().moves;
            else
                runs.push_back({d, 1});
        }
        EXPECT_EQ(runs, s.runs);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back().top, s.closed_at.top);
        EXPECT_EQ(path.back().left, s.closed_at.left);
        for (const auto& r : runs)
            total += r.moves;
    }
    EXPECT_EQ(total, 1302);
}

} // namespace
} // namespace tesseline::testing
