// tests/demo/tour_screens_test.cpp -- the rules the tour's screens keep from one
// key wait to the next: what the monitor answer changes, each window's own
// colour, the pages' margins and prompt, and page 1's stacking and moves.  The
// screens themselves, cell for cell, are the golden files' (tour_golden_test).
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/demo/tour_run.h"

namespace tesseline::testing {
namespace {

// One whole tour for each answer, shared by the tests of this program.
const std::vector<screen_record>& tour(bool colour)
{
    static const std::vector<screen_record> runs[2] = {run_tour(tour_keys('n')).records,
                                                       run_tour(tour_keys('y')).records};
    return runs[colour ? 1 : 0];
}

// The record written at key read n (1-based).
const screen_record& at(bool colour, int n)
{
    const auto& records = tour(colour);
    if (static_cast<std::size_t>(n) > records.size()) {
        ADD_FAILURE() << "the tour wrote only " << records.size() << " records";
        static const screen_record empty{std::string(4002, '\0')};
        return empty;
    }
    return records[static_cast<std::size_t>(n - 1)];
}

struct frame_chars {
    std::uint8_t top_left, top_right, bottom_left, bottom_right, across, down;
};
constexpr frame_chars double_line{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
constexpr frame_chars single_line{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};

// Every cell of a frame that lies fully in view.
void expect_frame(const screen_record& r, int top, int left, int bottom, int right, const frame_chars& f,
                  std::uint8_t attribute)
{
    const auto cell = [&](int row, int col, std::uint8_t ch) {
        EXPECT_EQ(r.ch(row, col), ch) << "frame cell " << row << "," << col;
        EXPECT_EQ(r.attr(row, col), attribute) << "frame cell " << row << "," << col;
    };
    cell(top, left, f.top_left);
    cell(top, right, f.top_right);
    cell(bottom, left, f.bottom_left);
    cell(bottom, right, f.bottom_right);
    for (int c = left + 1; c < right; ++c) {
        cell(top, c, f.across);
        cell(bottom, c, f.across);
    }
    for (int row = top + 1; row < bottom; ++row) {
        cell(row, left, f.down);
        cell(row, right, f.down);
    }
}

// ---- Both answers ----------------------------------------------------------------------

// The answer to the monitor question chooses the colours and nothing else: at
// every key wait both tours show the same characters with the cursor in the
// same place, and the monochrome one shows every cell in 07h.
TEST(TourScreens, TheAnswerChangesOnlyTheColours)
{
    ASSERT_EQ(tour(true).size(), 40u);
    ASSERT_EQ(tour(false).size(), 40u);
    for (int n = 1; n <= key_read::final_record; ++n) {
        SCOPED_TRACE("record " + std::to_string(n));
        const screen_record &colour = at(true, n), &mono = at(false, n);
        EXPECT_EQ(mono.cursor_row(), colour.cursor_row());
        EXPECT_EQ(mono.cursor_col(), colour.cursor_col());
        int differ = 0, not_07 = 0;
        for (int row = 1; row <= 25; ++row)
            for (int c = 1; c <= 80; ++c) {
                differ += mono.ch(row, c) != colour.ch(row, c);
                not_07 += mono.attr(row, c) != 0x07;
            }
        EXPECT_EQ(differ, 0) << "cells whose character differs";
        EXPECT_EQ(not_07, 0) << "monochrome cells not in 07h";
    }
}

// ---- The ring ----------------------------------------------------------------------------

struct ring_window {
    int top, left, bottom, right;
};
const ring_window ring[14] = {
    {2, 6, 6, 15},    {2, 21, 6, 30},   {2, 36, 6, 45},   {2, 51, 6, 60},   {2, 66, 6, 75},
    {8, 66, 12, 75},  {14, 66, 18, 75}, {20, 66, 24, 75}, {20, 51, 24, 60}, {20, 36, 24, 45},
    {20, 21, 24, 30}, {20, 6, 24, 15},  {14, 6, 18, 15},  {8, 6, 12, 15},
};

// The colour tour from here on (the monochrome one has the same characters,
// all in 07h).  Under the introduction, every ring window is single-framed in
// its own colour (window i in colour i + 1), its inside in colour 13.
TEST(TourScreens, RingWindowsEachKeepTheirOwnColour)
{
    const screen_record& r = at(true, key_read::introduction);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE("ring window " + std::to_string(i));
        const auto& w = ring[i];
        expect_frame(r, w.top, w.left, w.bottom, w.right, single_line, static_cast<std::uint8_t>(i + 1));
        for (int row = w.top + 1; row < w.bottom; ++row)
            for (int c = w.left + 1; c < w.right; ++c)
                EXPECT_EQ(r.attr(row, c), 13);
    }
    expect_frame(r, 8, 17, 18, 64, double_line, 14);
}

// ---- The pages ---------------------------------------------------------------------------

struct page_case {
    int page;
    int rows; // the last inside row that holds text
};
const page_case pages[] = {{13, 16}, {12, 16}, {11, 13}, {10, 14}, {9, 16}, {8, 16}, {7, 15},
                           {6, 16},  {5, 16},  {4, 15},  {3, 16},  {2, 15}, {1, 6},  {0, 10}};

// Inside row n of the page window is screen row 4 + n; inside column c is
// screen column 9 + c.
std::string page_row(const screen_record& r, int row) { return r.text(4 + row, 10, 63); }

TEST(TourScreens, EveryPageFillsItsRowsAndPromptsOnItsLastRow)
{
    for (const auto& p : pages) {
        SCOPED_TRACE("page " + std::to_string(p.page));
        const screen_record& r = at(true, key_read::page(p.page));
        expect_frame(r, 4, 9, 23, 73, double_line, 14);
        for (int row = 1; row <= 16; ++row) {
            const std::string text = page_row(r, row);
            // One blank before every row, and no row reaches the right edge.
            EXPECT_EQ(text[0], ' ') << "row " << row;
            EXPECT_EQ(text[62], ' ') << "row " << row;
            if (row > p.rows) {
                EXPECT_EQ(text, std::string(63, ' ')) << "row " << row;
            }
            for (int c = 1; c <= 63; ++c) {
                if (text[static_cast<std::size_t>(c - 1)] != ' ') {
                    EXPECT_EQ(r.attr(4 + row, 9 + c), 2) << "row " << row << ", column " << c;
                }
            }
        }
        EXPECT_NE(page_row(r, p.rows), std::string(63, ' '));
        EXPECT_EQ(page_row(r, 17), std::string(63, ' '));
        EXPECT_EQ(page_row(r, 18), std::string(14, ' ') + "Press any key to continue..." + std::string(21, ' '));
        for (int c = 15; c < 15 + 28; ++c)
            EXPECT_EQ(r.attr(22, 9 + c), 2);
        EXPECT_EQ(r.cursor_row() + 1, 22);
        EXPECT_EQ(r.cursor_col() + 1, 9 + 15 + 28);
    }
}

// The ring windows still at home show round the page window, each framed in
// its own colour: a corner of each that the page leaves in view.
TEST(TourScreens, RingFramesKeepTheirColoursAroundAPage)
{
    struct corner {
        int window, row, col;
        std::uint8_t ch;
    };
    const corner corners[] = {
        {0, 2, 6, 0xDA},    {1, 2, 21, 0xDA},  {2, 2, 36, 0xDA},  {3, 2, 51, 0xDA},  {4, 2, 75, 0xBF},
        {5, 8, 75, 0xBF},   {6, 14, 75, 0xBF}, {7, 24, 75, 0xD9}, {8, 24, 51, 0xC0}, {9, 24, 36, 0xC0},
        {10, 24, 21, 0xC0}, {11, 24, 6, 0xC0}, {12, 14, 6, 0xDA},
    };
    const screen_record& r = at(true, key_read::page(13));
    for (const auto& c : corners) {
        SCOPED_TRACE("ring window " + std::to_string(c.window));
        EXPECT_EQ(r.ch(c.row, c.col), c.ch);
        EXPECT_EQ(r.attr(c.row, c.col), c.window + 1);
    }
    // Window 13 has slid away and closed before page 13.
    EXPECT_EQ(r.text(8, 6, 3), "   ");
}

// ---- Page 1's walkthrough ------------------------------------------------------------------

// The four windows' colours: a cell inside two overlapping windows
// shows the colour of whichever lies above.
constexpr std::uint8_t one = 1, two = 4, three = 15, four = 10;

TEST(TourScreens, WalkthroughStacksTheFourWindowsInTheirOrder)
{
    struct probe {
        int row, col;
        std::uint8_t lower, upper;
    };
    const probe one_two{10, 40, one, two}, one_three{15, 46, one, three}, one_four{16, 20, one, four},
        two_three{10, 55, two, three};
    struct order_case {
        const char* after;
        int read;
        std::vector<std::pair<probe, std::uint8_t>> shows; // probe, the window on top there
    };
    const order_case cases[] = {
        {"four opened: one, two, three, four",
         20,
         {{one_two, two}, {one_three, three}, {one_four, four}, {two_three, three}}},
        {"two cleared: one, three, four, two",
         21,
         {{one_two, two}, {one_three, three}, {one_four, four}, {two_three, two}}},
        {"the scrolling: three, two, one, four",
         33,
         {{one_two, one}, {one_three, one}, {one_four, four}, {two_three, two}}},
        {"one cleared: three, two, four, one",
         34,
         {{one_two, one}, {one_three, one}, {one_four, one}, {two_three, two}}},
        {"one closed, three cleared: two, four, three", 35, {{two_three, three}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        const screen_record& r = at(true, c.read);
        for (const auto& [p, shown] : c.shows)
            EXPECT_EQ(r.attr(p.row, p.col), shown) << "at " << p.row << "," << p.col;
    }

    // The top window has the double frame.
    struct top_case {
        int read, top, left, bottom, right;
        std::uint8_t colour;
    };
    const top_case tops[] = {
        {17, 7, 14, 18, 50, one},  {18, 1, 23, 12, 60, two},  {19, 9, 43, 20, 80, three}, {20, 14, 1, 25, 37, four},
        {21, 1, 23, 12, 60, two},  {33, 14, 1, 25, 37, four}, {34, 7, 14, 18, 50, one},   {35, 9, 43, 20, 80, three},
        {36, 14, 1, 25, 37, four}, {37, 1, 33, 12, 70, two},  {38, 4, 9, 23, 73, 14},
    };
    for (const auto& t : tops) {
        SCOPED_TRACE("key read " + std::to_string(t.read));
        const screen_record& r = at(true, t.read);
        EXPECT_EQ(r.ch(t.top, t.left), 0xC9);
        EXPECT_EQ(r.ch(t.bottom, t.right), 0xBC);
        EXPECT_EQ(r.attr(t.top, t.left), t.colour);
    }
}

// Each of the ten keys moves window two, frame, text and colours, one column
// to the right, and the column it leaves shows what lay under it again.
TEST(TourScreens, WalkthroughMovesWindowTwoOneColumnPerKey)
{
    const screen_record& start = at(true, 21); // window two at rows 1-12, columns 23-60, on top
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(std::to_string(k) + " moves");
        const screen_record& r = at(true, 21 + k);
        for (int row = 1; row <= 12; ++row)
            for (int c = 23; c <= 60; ++c) {
                EXPECT_EQ(r.ch(row, c + k), start.ch(row, c)) << row << "," << c + k;
                EXPECT_EQ(r.attr(row, c + k), start.attr(row, c)) << row << "," << c + k;
            }
        for (int row = 1; row <= 12; ++row)
            EXPECT_NE(r.attr(row, 22 + k), two) << "row " << row << " of the column left behind";
    }
}

// Page 1 takes key reads 16 to 38: its text, the four windows, ten moves, one
// more, and seven prompts; page 0 follows with the ring all gone.
TEST(TourScreens, PageOneTakesTwentyThreeKeys)
{
    const auto& r = [](int n) -> const screen_record& { return at(true, n); };
    EXPECT_EQ(r(16).ch(7, 14), ' '); // no walkthrough window yet
    EXPECT_EQ(r(16).ch(2, 6), 0xDA); // ring window 0 still at home
    // Every wait in between has the cursor in one of the four windows.
    for (int n = 17; n <= 37; ++n) {
        const std::uint8_t a = r(n).attr(r(n).cursor_row() + 1, r(n).cursor_col() + 1);
        EXPECT_TRUE(a == one || a == two || a == three || a == four) << "key read " << n;
    }
    expect_frame(r(38), 4, 9, 23, 73, double_line, 14); // the page window back on top for the farewell
    EXPECT_EQ(r(38).ch(2, 6), 0xDA);
    EXPECT_EQ(r(39).ch(2, 6), ' '); // page 0: window 0 has slid and closed
    EXPECT_EQ(r(39).text(1, 1, 80), std::string(80, ' '));
}

} // namespace
} // namespace tesseline::testing
