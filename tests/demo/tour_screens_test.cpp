// tests/demo/tour_screens_test.cpp -- what the tour shows at its key waits,
// checked cell by cell: the question, the title, the ring's banners, the
// pages and their prompts, and page 1's four windows.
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

std::uint8_t rule(bool colour, int fg) { return static_cast<std::uint8_t>(colour ? fg : 7); }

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

// ---- The question and the title -----------------------------------------------------

TEST(TourScreens, QuestionIsAskedInItsWindowWithTheCursorBetweenTheBrackets)
{
    const screen_record& r = at(true, key_read::question);
    expect_frame(r, 9, 15, 13, 61, double_line, 0x07);
    EXPECT_EQ(r.text(11, 16, 45), "    Do you have a color monitor (Y/N) [ ]    ");
    for (int c = 16; c <= 60; ++c)
        EXPECT_EQ(r.attr(11, c), 0x07);
    EXPECT_EQ(r.cursor_row() + 1, 11);
    EXPECT_EQ(r.cursor_col() + 1, 55);
}

// The title's rows by their inside columns (column 1 is screen column 6,
// row 1 screen row 4): runs of one character, from the title's layout.
struct title_run {
    int row, from, to;
    std::uint8_t ch;
};
const title_run title_runs[] = {
    {1, 1, 1, 0xD6}, {1, 2, 48, 0xC4}, {1, 49, 49, ' '},
    {2, 1, 1, 0xBA}, {3, 1, 1, 0xBA}, {4, 1, 1, 0xBA}, {5, 1, 1, 0xBA}, {5, 52, 52, 0xB3},
    {6, 1, 1, 0xBA}, {6, 2, 51, ' '}, {6, 52, 52, 0xB3},
    {7, 1, 1, 0xC8}, {7, 2, 11, 0xCD}, {7, 12, 12, 0xD1}, {7, 13, 38, 0xCD}, {7, 39, 39, 0xD1},
    {7, 40, 51, 0xCD}, {7, 52, 52, 0xBE},
    {8, 1, 11, ' '}, {8, 12, 12, 0xB3}, {8, 39, 39, 0xB3}, {8, 40, 42, ' '}, {8, 43, 43, 0xC9},
    {8, 44, 63, 0xCD}, {8, 64, 64, 0xBB},
    {9, 1, 11, ' '}, {9, 12, 12, 0xB3}, {9, 39, 39, 0xB3}, {9, 43, 43, 0xBA}, {9, 64, 64, 0xBA},
    {10, 1, 5, ' '}, {10, 6, 6, 0xC9}, {10, 7, 11, 0xCD}, {10, 12, 12, 0xB3}, {10, 13, 38, ' '},
    {10, 39, 39, 0xB3}, {10, 40, 42, 0xCD}, {10, 43, 43, 0xB9}, {10, 64, 64, 0xBA},
    {11, 6, 6, 0xBA}, {11, 12, 12, 0xB3}, {11, 39, 39, 0xB3}, {11, 43, 43, 0xBA}, {11, 64, 64, 0xBA},
    {12, 6, 6, 0xBA}, {12, 12, 12, 0xB3}, {12, 13, 38, ' '}, {12, 39, 39, 0xB3}, {12, 43, 43, 0xBA},
    {12, 64, 64, 0xBA},
    {13, 6, 6, 0xBA}, {13, 12, 12, 0xD4}, {13, 13, 38, 0xCD}, {13, 39, 39, 0xBE}, {13, 43, 43, 0xC8},
    {13, 44, 45, 0xCD}, {13, 46, 46, 0xCB}, {13, 47, 63, 0xCD}, {13, 64, 64, 0xBC},
    {14, 1, 5, ' '}, {14, 6, 6, 0xBA}, {14, 7, 45, ' '}, {14, 46, 46, 0xBA},
    {15, 6, 6, 0xBA}, {15, 46, 46, 0xBA}, {16, 6, 6, 0xBA}, {16, 46, 46, 0xBA},
    {17, 6, 6, 0xBA}, {17, 46, 46, 0xBA},
    {18, 1, 5, ' '}, {18, 6, 6, 0xBA}, {18, 7, 45, ' '}, {18, 46, 46, 0xBA},
    {19, 1, 5, ' '}, {19, 6, 6, 0xC8}, {19, 7, 45, 0xCD}, {19, 46, 46, 0xBC},
};
// Characters before each row's line feed.
const int title_widths[19] = {58, 58, 58, 58, 52, 52, 52, 64, 64, 64, 64, 64, 64, 46, 46, 46, 46, 46, 46};

TEST(TourScreens, TitleHasEveryBoxCharacterInPlace)
{
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "monochrome");
        const screen_record& r = at(colour, key_read::title);
        expect_frame(r, 3, 5, 23, 75, double_line, rule(colour, 1));
        for (const auto& run : title_runs)
            for (int c = run.from; c <= run.to; ++c)
                EXPECT_EQ(r.ch(run.row + 3, c + 5), run.ch) << "title row " << run.row << ", column " << c;
        // Nothing beyond each row's width, and the whole inside in the title colour.
        for (int row = 1; row <= 19; ++row) {
            for (int c = title_widths[row - 1] + 1; c <= 69; ++c)
                EXPECT_EQ(r.ch(row + 3, c + 5), ' ') << "title row " << row << ", column " << c;
            for (int c = 1; c <= 69; ++c)
                EXPECT_EQ(r.attr(row + 3, c + 5), rule(colour, 14)) << "title row " << row << ", column " << c;
        }
        // The 19th row has no line feed: the window's cursor stays after it.
        EXPECT_EQ(r.cursor_row() + 1, 3 + 19);
        EXPECT_EQ(r.cursor_col() + 1, 5 + 47);
    }
}

TEST(TourScreens, TitleShowsItsPictureTaglineAndLogoWhereTheyBelong)
{
    const screen_record& r = at(true, key_read::title);
    const auto inside = [&](int row, int col, int length) { return r.text(row + 3, col + 5, length); };
    EXPECT_EQ(inside(1, 50, 9), "\xB1\xB1\xB1\xB1\xDB\xDB\xDB\xDB\xDB");
    EXPECT_EQ(inside(2, 50, 9), "\xDB\xDB\xDB\xDB\x08\xDB\xDB\xDB\xDC");  // 08h shown, not acted on
    EXPECT_EQ(inside(3, 50, 9), "\xDB\xDB\xDB\xDBO\xDB\xDB\xDB\xDB");
    EXPECT_EQ(inside(4, 50, 9), std::string(9, '\xDF'));
    EXPECT_EQ(inside(8, 13, 26), "   Fast - Small - Easy &  ");
    EXPECT_EQ(inside(9, 13, 26), "        C H E A P         ");
    EXPECT_NE(inside(11, 13, 26).find("T E S S E L I N E"), std::string::npos) << inside(11, 13, 26);

    // The logo: full blocks in the first initial, shade and underscores in the
    // second, and the rest of each word letter-spaced on row 5.
    bool blocks = false, shade = false;
    for (int row = 2; row <= 5; ++row)
        for (int c = 2; c <= 49; ++c) {
            const std::uint8_t ch = r.ch(row + 3, c + 5);
            const bool first = row >= 3 && c >= 6 && c <= 16, second = c >= 30 && c <= 35;
            if (first) {
                EXPECT_TRUE(ch == 0xDB || ch == ' ') << "logo row " << row << ", column " << c;
                blocks = blocks || ch == 0xDB;
            } else if (second) {
                EXPECT_TRUE(ch == 0xB0 || ch == '_' || ch == ' ') << "logo row " << row << ", column " << c;
                shade = shade || ch == 0xB0;
            } else if (row < 5 || c < 18 || (c > 26 && c < 39) || c > 43) {
                EXPECT_EQ(ch, ' ') << "logo row " << row << ", column " << c;
            } else {
                // Letters on the even offsets, blanks between them.
                const bool letter_column = (c >= 18 && c <= 26) ? (c - 18) % 2 == 0 : (c - 39) % 2 == 0;
                EXPECT_EQ(ch != ' ', letter_column) << "logo row 5, column " << c;
            }
        }
    EXPECT_TRUE(blocks);
    EXPECT_TRUE(shade);
}

// ---- The ring ----------------------------------------------------------------------------

struct ring_window {
    int top, left, bottom, right;
};
const ring_window ring[14] = {
    {2, 6, 6, 15},     {2, 21, 6, 30},    {2, 36, 6, 45},    {2, 51, 6, 60},    {2, 66, 6, 75},
    {8, 66, 12, 75},   {14, 66, 18, 75},  {20, 66, 24, 75},  {20, 51, 24, 60},  {20, 36, 24, 45},
    {20, 21, 24, 30},  {20, 6, 24, 15},   {14, 6, 18, 15},   {8, 6, 12, 15},
};

// After the fifth pass, under the introduction: every window single-framed in
// its own colour, its banner's last two groups of eight over a blank row.
TEST(TourScreens, RingWindowsShowTheirBannersUnderTheIntroduction)
{
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "monochrome");
        const screen_record& r = at(colour, key_read::introduction);
        for (int i = 0; i < 14; ++i) {
            SCOPED_TRACE("ring window " + std::to_string(i));
            const auto& w = ring[i];
            expect_frame(r, w.top, w.left, w.bottom, w.right, single_line, rule(colour, i + 1));
            EXPECT_EQ(r.text(w.top + 1, w.left + 1, 8), "TESSELIN");
            EXPECT_EQ(r.text(w.top + 2, w.left + 1, 8), "TESSELIN");
            EXPECT_EQ(r.text(w.top + 3, w.left + 1, 8), "        ");
            for (int row = w.top + 1; row < w.bottom; ++row)
                for (int c = w.left + 1; c < w.right; ++c)
                    EXPECT_EQ(r.attr(row, c), rule(colour, 13));
        }
        expect_frame(r, 8, 17, 18, 64, double_line, rule(colour, 14));
    }
}

// ---- The pages ---------------------------------------------------------------------------

struct page_case {
    int page;
    int rows;  // the last inside row that holds text
};
const page_case pages[] = {{13, 16}, {12, 16}, {11, 13}, {10, 14}, {9, 16}, {8, 16}, {7, 15},
                           {6, 16},  {5, 16},  {4, 15},  {3, 16},  {2, 15}, {1, 6},  {0, 10}};

// Inside row n of the page window is screen row 4 + n; inside column c is
// screen column 9 + c.
std::string page_row(const screen_record& r, int row) { return r.text(4 + row, 10, 63); }

TEST(TourScreens, EveryPageFillsItsRowsAndPromptsOnItsLastRow)
{
    for (const bool colour : {true, false})
        for (const auto& p : pages) {
            SCOPED_TRACE(std::string(colour ? "colour" : "monochrome") + ", page " + std::to_string(p.page));
            const screen_record& r = at(colour, key_read::page(p.page));
            expect_frame(r, 4, 9, 23, 73, double_line, rule(colour, 14));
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
                        EXPECT_EQ(r.attr(4 + row, 9 + c), rule(colour, 2)) << "row " << row << ", column " << c;
                    }
                }
            }
            EXPECT_NE(page_row(r, p.rows), std::string(63, ' '));
            EXPECT_EQ(page_row(r, 17), std::string(63, ' '));
            EXPECT_EQ(page_row(r, 18), std::string(14, ' ') + "Press any key to continue..." + std::string(21, ' '));
            for (int c = 15; c < 15 + 28; ++c)
                EXPECT_EQ(r.attr(22, 9 + c), rule(colour, 2));
            EXPECT_EQ(r.cursor_row() + 1, 22);
            EXPECT_EQ(r.cursor_col() + 1, 9 + 15 + 28);
        }
}

TEST(TourScreens, IntroductionFillsSevenRowsAndPromptsOnItsNinth)
{
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "monochrome");
        const screen_record& r = at(colour, key_read::introduction);
        for (int row = 1; row <= 7; ++row) {
            EXPECT_EQ(r.ch(8 + row, 18), ' ');
            EXPECT_NE(r.text(8 + row, 18, 46), std::string(46, ' ')) << "row " << row;
            EXPECT_EQ(r.ch(8 + row, 63), ' ') << "row " << row;
        }
        EXPECT_EQ(r.text(16, 18, 46), std::string(46, ' '));
        EXPECT_EQ(r.text(17, 18, 46), std::string(8, ' ') + "Press any key to continue..." + std::string(10, ' '));
        for (int c = 26; c < 26 + 28; ++c)
            EXPECT_EQ(r.attr(17, c), rule(colour, 2));
        EXPECT_EQ(r.cursor_row() + 1, 17);
        EXPECT_EQ(r.cursor_col() + 1, 26 + 28);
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
        {0, 2, 6, 0xDA},    {1, 2, 21, 0xDA},   {2, 2, 36, 0xDA},   {3, 2, 51, 0xDA},   {4, 2, 75, 0xBF},
        {5, 8, 75, 0xBF},   {6, 14, 75, 0xBF},  {7, 24, 75, 0xD9},  {8, 24, 51, 0xC0},  {9, 24, 36, 0xC0},
        {10, 24, 21, 0xC0}, {11, 24, 6, 0xC0},  {12, 14, 6, 0xDA},
    };
    for (const bool colour : {true, false}) {
        const screen_record& r = at(colour, key_read::page(13));
        for (const auto& c : corners) {
            SCOPED_TRACE(std::string(colour ? "colour" : "monochrome") + ", ring window " + std::to_string(c.window));
            EXPECT_EQ(r.ch(c.row, c.col), c.ch);
            EXPECT_EQ(r.attr(c.row, c.col), rule(colour, c.window + 1));
        }
        // Window 13 has slid away and closed before page 13.
        EXPECT_EQ(r.text(8, 6, 3), "   ");
    }
}

// The operation lists of pages 7 to 4: the name after one blank, "/* " at the
// comment column, continuation rows at the description column, " */" last.
TEST(TourScreens, OperationListsKeepTheirColumns)
{
    struct entry {
        const char* name;
        const char* first;
        std::vector<const char*> more;  // nullptr: a row whose wording is free
    };
    struct list {
        int page, first_row, comment_col;
        std::vector<entry> entries;
    };
    const list lists[] = {
        {7, 1, 28,
         {{"color()", "Allows setting of", {"the default color"}},
          {"locate()", "Position cursor on", {"the screen"}},
          {"place()", "Print single char", {}},
          {"cls()", "Clear entire screen", {}},
          {"v_bar()", "Print vertical bar of", {"a specified char"}},
          {"h_bar()", "Print horizontial bar", {"of a specified char"}},
          {"scroll()", "Scroll any part of the", {"screen"}},
          {"printf()", "just like standard printf", {nullptr, "for speed and color"}}}},
        {6, 1, 28,
         {{"box()", "Draws a box using double", {"line drawing characters"}},
          {"minor_box( )", "Draws a box using single", {"line drawing characters"}},
          {"window()", "Makes an exploding box", {}},
          {"save_restore()", "Save and restore portions", {"of the screen"}}}},
        {5, 6, 26,
         {{"activate()", "Make a window active on", {"the screen"}},
          {"open_window()", "Open a window", {}},
          {"close_window()", "Close a previously opened", {"window"}},
          {"scroll_window()", "Scroll the text inside of", {"a window"}},
          {"locate_window()", "Locate the cursor inside", {"of a window"}},
          {"print_window()", "Allows printing in a", {"specified window"}}}},
        {4, 1, 26,
         {{"cls_window()", "Clears out a specified", {"window"}},
          {"move_window()", "Move a window around", {"on the screen"}},
          {"color_window()", "Set color in a window", {}}}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE("page " + std::to_string(l.page));
        const screen_record& r = at(true, key_read::page(l.page));
        int row = l.first_row;
        for (const auto& e : l.entries) {
            SCOPED_TRACE(e.name);
            const std::string name = std::string(" ") + e.name;
            std::string first = name + std::string(static_cast<std::size_t>(l.comment_col - 1) - name.size(), ' ') +
                                "/* " + e.first;
            if (e.more.empty())
                first += " */";
            EXPECT_EQ(page_row(r, row).substr(0, first.size()), first);
            EXPECT_EQ(page_row(r, row).substr(first.size()), std::string(63 - first.size(), ' '));
            for (std::size_t k = 0; k < e.more.size(); ++k) {
                ++row;
                const std::string text = page_row(r, row);
                const std::size_t desc = static_cast<std::size_t>(l.comment_col + 2);
                EXPECT_EQ(text.substr(0, desc), std::string(desc, ' ')) << "row " << row;
                if (e.more[k] != nullptr) {
                    std::string more = e.more[k];
                    if (k + 1 == e.more.size())
                        more += " */";
                    EXPECT_EQ(text.substr(desc, more.size()), more) << "row " << row;
                }
            }
            ++row;
        }
        // Page 5: prose, a blank row, then the list; pages 6 and 4: the list,
        // a blank row, then prose.
        if (l.page == 5) {
            EXPECT_EQ(page_row(r, 5), std::string(63, ' '));
        }
        if (l.page == 6 || l.page == 4) {
            EXPECT_EQ(page_row(r, row), std::string(63, ' '));
        }
    }
}

// Rows that stand indented on their own: page 11's commands, page 9's
// address and page 0's contact rows, page 2's call between blank rows.
TEST(TourScreens, IndentedRowsStandWhereTheyBelong)
{
    struct block {
        int page, first, last, indent;
        bool blank_before, blank_after;
    };
    const block blocks[] = {
        {11, 1, 3, 12, false, false},
        {9, 14, 16, 18, true, false},
        {0, 4, 6, 19, true, true},
        {2, 6, 6, 12, true, true},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE("page " + std::to_string(b.page));
        const screen_record& r = at(true, key_read::page(b.page));
        for (int row = b.first; row <= b.last; ++row) {
            const std::string text = page_row(r, row);
            EXPECT_EQ(text.substr(0, static_cast<std::size_t>(b.indent)), std::string(static_cast<std::size_t>(b.indent), ' '))
                << "row " << row;
            EXPECT_NE(text[static_cast<std::size_t>(b.indent)], ' ') << "row " << row;
        }
        if (b.blank_before) {
            EXPECT_EQ(page_row(r, b.first - 1), std::string(63, ' '));
        }
        if (b.blank_after) {
            EXPECT_EQ(page_row(r, b.last + 1), std::string(63, ' '));
        }
    }
    EXPECT_EQ(page_row(at(true, key_read::page(2)), 6).substr(0, 42),
              std::string(12, ' ') + "wind1=open_window(7,14,18,50);");
}

// ---- Page 1's walkthrough ------------------------------------------------------------------

// Window colours in the colour run: a cell inside two overlapping windows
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
        std::vector<std::pair<probe, std::uint8_t>> shows;  // probe, the window on top there
    };
    const order_case cases[] = {
        {"four opened: one, two, three, four", 20,
         {{one_two, two}, {one_three, three}, {one_four, four}, {two_three, three}}},
        {"two cleared: one, three, four, two", 21,
         {{one_two, two}, {one_three, three}, {one_four, four}, {two_three, two}}},
        {"the scrolling: three, two, one, four", 33,
         {{one_two, one}, {one_three, one}, {one_four, four}, {two_three, two}}},
        {"one cleared: three, two, four, one", 34,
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
        {17, 7, 14, 18, 50, one},   {18, 1, 23, 12, 60, two},  {19, 9, 43, 20, 80, three},
        {20, 14, 1, 25, 37, four},  {21, 1, 23, 12, 60, two},  {33, 14, 1, 25, 37, four},
        {34, 7, 14, 18, 50, one},   {35, 9, 43, 20, 80, three}, {36, 14, 1, 25, 37, four},
        {37, 1, 33, 12, 70, two},   {38, 4, 9, 23, 73, 14},
    };
    for (const auto& t : tops) {
        SCOPED_TRACE("key read " + std::to_string(t.read));
        const screen_record& r = at(true, t.read);
        EXPECT_EQ(r.ch(t.top, t.left), 0xC9);
        EXPECT_EQ(r.ch(t.bottom, t.right), 0xBC);
        EXPECT_EQ(r.attr(t.top, t.left), t.colour);
    }
}

TEST(TourScreens, WalkthroughMovesWindowTwoOneColumnPerKey)
{
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(std::to_string(k) + " moves");
        const screen_record& r = at(true, 21 + k);
        EXPECT_EQ(r.ch(1, 23 + k), 0xC9);
        EXPECT_EQ(r.ch(12, 60 + k), 0xBC);
        EXPECT_EQ(r.text(2, 24 + k, 30), " Notice how this window became");
        // The column it left shows what lay under it.
        if (k > 0) {
            EXPECT_NE(r.attr(1, 22 + k), two);
        }
    }
    // The moved window is cleared for the next text; the last two strings join on row 5.
    const screen_record& r = at(true, 32);
    EXPECT_EQ(r.text(2, 34, 36), " I am going  to  demonstrate  the   ");
    EXPECT_EQ(r.text(3, 34, 36), " scrolling capabilities  of  each   ");
    EXPECT_EQ(r.text(4, 34, 36), " window.                            ");
    EXPECT_EQ(r.text(5, 34, 36), std::string(36, ' '));
    EXPECT_EQ(r.text(6, 34, 36), "   Press any key when ready...      ");
}

TEST(TourScreens, WalkthroughScrollsWindowsOneAndFour)
{
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "monochrome");
        const screen_record& r = at(colour, 33);
        // Window four, on top: the scrolling-down lines 2 to 10, then the prompt.
        for (int n = 2; n <= 10; ++n) {
            std::string line = "  This is a scrolling down " + std::to_string(n);
            line += std::string(35 - line.size(), ' ');
            EXPECT_EQ(r.text(14 + n - 1, 2, 35), line);
        }
        EXPECT_EQ(r.text(24, 2, 35), " Press any key to continue...      ");
        for (int c = 2; c <= 36; ++c)
            EXPECT_EQ(r.attr(24, c), rule(colour, four));
        // Window one, under four only: the scrolling-up lines 17 to 22 in full,
        // 23 to 25 where four leaves them, and a blank last row.
        for (int n = 17; n <= 22; ++n) {
            std::string line = " This is scrolling up " + std::to_string(n);
            line += std::string(35 - line.size(), ' ');
            EXPECT_EQ(r.text(8 + n - 17, 15, 35), line);
        }
        EXPECT_EQ(r.text(14, 38, 12), "3           ");
        EXPECT_EQ(r.text(15, 38, 12), "4           ");
        EXPECT_EQ(r.text(16, 38, 12), "5           ");
        EXPECT_EQ(r.text(17, 38, 12), std::string(12, ' '));
        EXPECT_EQ(r.cursor_row() + 1, 24);
        EXPECT_EQ(r.cursor_col() + 1, 2 + 29);
    }
}

TEST(TourScreens, WalkthroughEndsWithTheFarewellInThePageWindow)
{
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "monochrome");
        const screen_record& r = at(colour, key_read::farewell);
        expect_frame(r, 4, 9, 23, 73, double_line, rule(colour, 14));
        EXPECT_EQ(page_row(r, 1), std::string(63, ' '));
        EXPECT_EQ(page_row(r, 2).substr(0, 45), " We made it back here and thats all folks... ");
        EXPECT_EQ(page_row(r, 3).substr(0, 48), " Thank you and have fun, writting applications. ");
        for (int row = 4; row <= 17; ++row)
            EXPECT_EQ(page_row(r, row), std::string(63, ' '));
        EXPECT_EQ(page_row(r, 18).substr(14, 28), "Press any key to continue...");
        // Cleared in the frame colour it took after page 1's prompt; written in the text colour.
        EXPECT_EQ(r.attr(5, 10), rule(colour, 14));
        EXPECT_EQ(r.attr(6, 11), rule(colour, 2));
        EXPECT_EQ(r.attr(22, 24), rule(colour, 2));
        EXPECT_EQ(r.attr(22, 23), rule(colour, 14));
    }
}

// Page 1 takes key reads 16 to 38: its text, the four windows, ten moves, one
// more, and seven prompts; page 0 follows with the ring all gone.
TEST(TourScreens, PageOneTakesTwentyThreeKeys)
{
    const auto& r = [](int n) -> const screen_record& { return at(true, n); };
    EXPECT_EQ(r(16).ch(7, 14), ' ');          // no walkthrough window yet
    EXPECT_EQ(r(16).ch(2, 6), 0xDA);          // ring window 0 still at home
    // Every wait in between has the cursor in one of the four windows.
    for (int n = 17; n <= 37; ++n) {
        const std::uint8_t a = r(n).attr(r(n).cursor_row() + 1, r(n).cursor_col() + 1);
        EXPECT_TRUE(a == one || a == two || a == three || a == four) << "key read " << n;
    }
    EXPECT_EQ(page_row(r(38), 2).substr(0, 13), " We made it b");
    EXPECT_EQ(r(38).ch(2, 6), 0xDA);
    EXPECT_EQ(r(39).ch(2, 6), ' ');           // page 0: window 0 has slid and closed
    EXPECT_EQ(r(39).text(1, 1, 80), std::string(80, ' '));
}

} // namespace
} // namespace tesseline::testing
