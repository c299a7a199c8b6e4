// tests/prim/box_test.cpp -- double and single frames cell by cell, and each
// frame the exploding box draws, seen through the video services it calls.
// SPDX-License-Identifier: MIT

#include <array>
#include <vector>

#include <tesseline/tesseline.h>

#include "screen/screen.h"
#include "tests/support/fixture.h"

namespace tesseline {
namespace {

using testing::attr_at;
using testing::char_at;
using testing::cursor_1based;
using testing::fill_pattern;
using testing::machine_test;

using Boxes = machine_test;

// The cell a frame of (t, l, b, r) puts at (row, col) with the given glyphs,
// or 0 where the frame puts nothing.
static std::uint8_t frame_cell(int t, int l, int b, int r, int row, int col, const std::array<std::uint8_t, 6>& g)
{
    // The glyph array runs clockwise: top-left, horizontal, top-right, vertical, bottom-right,
    // bottom-left. Both glyph tables below must keep that order.
    if (row == t && col == l)
        return g[0];
    if (row == t && col == r)
        return g[2];
    if (row == b && col == r)
        return g[4];
    if (row == b && col == l)
        return g[5];
    // The strict bounds leave the corners out, so a frame from column 10 to 11 has no horizontal
    // cells and one from row 5 to 6 has no vertical ones.
    if ((row == t || row == b) && col > l && col < r)
        return g[1];
    if ((col == l || col == r) && row > t && row < b)
        return g[3];
    // Zero can mean "not part of the frame" because neither glyph table contains it.
    return 0;
}

constexpr std::array<std::uint8_t, 6> double_glyphs{0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xC8};
constexpr std::array<std::uint8_t, 6> single_glyphs{0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC0};

TEST_F(Boxes, FramesCellByCell)
{
    struct box_case {
        const char* name;
        bool double_line;
        int t, l, b, r;
    };
    const box_case cases[] = {
        {"box", true, 5, 10, 8, 20},
        {"minor_box", false, 5, 10, 8, 20},
        {"two rows tall: corners only on the sides", true, 5, 10, 6, 20},
        {"two columns wide: no horizontal strokes", false, 5, 10, 9, 11},
        {"the whole screen", true, 1, 1, 25, 80},
    };
    for (const box_case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::reset_machine();
        fill_pattern(7);
        // Taken after the pattern is laid down and before the box is drawn, so it is the reference
        // for every cell the frame must leave alone.
        const std::string before = testing::page_bytes_now();
        // Foreground 11 goes in the low four bits and background 1 above them, which gives the
        // attribute 0x1B checked below.
        color(11, 1);
        const auto t = static_cast<std::int16_t>(c.t), l = static_cast<std::int16_t>(c.l);
        const auto b = static_cast<std::int16_t>(c.b), r = static_cast<std::int16_t>(c.r);
        if (c.double_line)
            box(t, l, b, r);
        else
            minor_box(t, l, b, r);
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col) {
                const std::uint8_t expected =
                    frame_cell(c.t, c.l, c.b, c.r, row, col, c.double_line ? double_glyphs : single_glyphs);
                // A cell takes two bytes, character then attribute, and a row of 80 cells takes
                // 160. Row 5, column 10 is at 4 * 160 + 9 * 2 = 658.
                const int at = (row - 1) * 160 + (col - 1) * 2;
                if (expected != 0) {
                    ASSERT_EQ(char_at(row, col), expected) << row << "," << col;
                    ASSERT_EQ(attr_at(row, col), 0x1B) << row << "," << col;
                } else {
                    // This covers the cells inside the frame as well as those outside: unlike the
                    // exploding box, these calls do not blank the interior.
                    ASSERT_EQ(char_at(row, col), static_cast<std::uint8_t>(before[at])) << row << "," << col;
                    ASSERT_EQ(attr_at(row, col), static_cast<std::uint8_t>(before[at + 1])) << row << "," << col;
                }
            }
        EXPECT_EQ(cursor_1based(), std::make_pair(c.b, c.r));
    }
}

// Each box the exploding box draws begins with a top-left corner written
// where the frame's top-left is; each is followed by the scroll that blanks
// its inside.  Both are read from the video services' trace.
struct frame {
    int t, l, b, r;
    bool operator==(const frame&) const = default;
};

static std::vector<frame> frames_drawn(std::int16_t t, std::int16_t l, std::int16_t b, std::int16_t r)
{
    trace_video(true);
    window(t, l, b, r);
    std::vector<frame> frames;
    int last_top = 0, last_left = 0;
    for (int i = 0; i < video_trace_length(); ++i) {
        const video_call& call = video_trace_entry(i);
        // Function 09h writes a character at the cursor. The trace counts rows and columns from 0,
        // hence the added 1. The corner is remembered until the scroll that completes the frame.
        if (call.function == 0x09 && call.ch == 0xC9) {
            last_top = call.row + 1;
            last_left = call.col + 1;
        }
        // Function 06h scrolls a region up, and a count of 0 blanks all of it. A frame is recorded
        // here, not at its corner, because only this call tells where the bottom and right sides
        // are.
        if (call.function == 0x06) {
            // The inside blanked is one in from each side of the frame.
            EXPECT_EQ(call.count, 0);
            EXPECT_EQ(call.top + 1, last_top + 1);
            EXPECT_EQ(call.left + 1, last_left + 1);
            // One is added to count from 1 and one more to step from the inside out to the frame.
            // For a frame ending at 18,50 the inside ends at 17,49, traced as 16,48.
            frames.push_back({last_top, last_left, call.bottom + 2, call.right + 2});
        }
    }
    trace_video(false);
    return frames;
}

TEST_F(Boxes, ExplodingBoxFrameSequences)
{
    struct explode_case {
        const char* name;
        frame target;
        std::vector<frame> frames;
    };
    // Each sequence starts around the centre, halves rounded down, two rows up and one down, four
    // columns left and three right. Each later frame grows by one row and three columns a side,
    // held at the target's edges. For 7,14,18,50 the centre is 12,32, so the first frame is
    // 10,28,13,35.
    const explode_case cases[] = {
        {"7,14,18,50",
         {7, 14, 18, 50},
         {{10, 28, 13, 35}, {9, 25, 14, 38}, {8, 22, 15, 41}, {7, 19, 16, 44}, {7, 16, 17, 47}, {7, 14, 18, 50}}},
        {"rows reach their edges first",
         {9, 15, 19, 65},
         {{12, 36, 15, 43},
          {11, 33, 16, 46},
          {10, 30, 17, 49},
          {9, 27, 18, 52},
          {9, 24, 19, 55},
          {9, 21, 19, 58},
          {9, 18, 19, 61},
          {9, 15, 19, 64},
          {9, 15, 19, 65}}},
        {"four corners only", {10, 10, 11, 11}, {{10, 10, 11, 11}}},
        {"one cell draws nothing", {12, 40, 12, 40}, {}},
        // Where the centre is the least 16-bit position, the cell before it
        // is counted in full, not wrapped round to the greatest.
        {"one cell at the least position draws nothing", {-32768, -32768, -32768, -32768}, {}},
        {"one row at the least row draws nothing", {-32768, 40, -32768, 40}, {}},
    };
    for (const explode_case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::reset_machine();
        const auto drawn = frames_drawn(static_cast<std::int16_t>(c.target.t), static_cast<std::int16_t>(c.target.l),
                                        static_cast<std::int16_t>(c.target.b), static_cast<std::int16_t>(c.target.r));
        // Stops the test on a length mismatch, so the loop below cannot index past the end of the
        // expected frames.
        ASSERT_EQ(drawn.size(), c.frames.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i], c.frames[i])
                << "frame " << i << ": " << drawn[i].t << "," << drawn[i].l << "," << drawn[i].b << "," << drawn[i].r;
        }
    }
}

TEST_F(Boxes, FullScreenExplosionHasFourteenFramesAndABlankInside)
{
    const auto drawn = frames_drawn(1, 1, 25, 80);
    ASSERT_EQ(drawn.size(), 14u);
    EXPECT_EQ(drawn[0], (frame{11, 36, 14, 43}));
    // Twelve steps of three columns take the right side from 43 to 79, so one more frame is needed
    // to reach column 80. The rows got to their edges earlier and stay there.
    EXPECT_EQ(drawn[12], (frame{1, 1, 25, 79}));
    EXPECT_EQ(drawn[13], (frame{1, 1, 25, 80}));
}

TEST_F(Boxes, ExplosionLeavesOnlyTheLastFrameAndTouchesNothingOutside)
{
    fill_pattern(9);
    const std::string before = testing::page_bytes_now();
    color(15, 4);
    window(7, 14, 18, 50);
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            const int at = (row - 1) * 160 + (col - 1) * 2;
            // The border counts as inside here, since frame_cell tells border from interior below.
            const bool inside_target = row >= 7 && row <= 18 && col >= 14 && col <= 50;
            if (!inside_target) {
                ASSERT_EQ(char_at(row, col), static_cast<std::uint8_t>(before[at])) << row << "," << col;
                continue;
            }
            const std::uint8_t f = frame_cell(7, 14, 18, 50, row, col, double_glyphs);
            // A 0 from frame_cell marks the interior, which must hold spaces. That shows the
            // smaller frames were erased, such as the first one's corner at 10,28.
            ASSERT_EQ(char_at(row, col), f != 0 ? f : 0x20) << row << "," << col;
            // Blanked cells must carry the current colour too: background 4 and foreground 15 make
            // 0x4F.
            ASSERT_EQ(attr_at(row, col), 0x4F) << row << "," << col;
        }
    EXPECT_EQ(cursor_1based(), std::make_pair(18, 50));
}

} // namespace
} // namespace tesseline
