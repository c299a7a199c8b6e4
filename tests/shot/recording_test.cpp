// tests/shot/recording_test.cpp -- recordings read back into pages: the
// terminal in memory on single sequences, and the tour's own recordings in
// every colour depth, which must draw as its frame dump does.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/shot/test_font.h"
#include "tools/shot/shot.h"

namespace {

using namespace tesseline::shot;

// Bytes go into a terminal in memory, and the page read out of it is compared with expected cells,
// first for single sequences and then for small recordings. The last test runs the demo program,
// which writes a recording and a frame dump of the same run, and requires both to draw the same
// series of pictures. A terminal has to be reset to a size before it is fed, and terminal_page
// then gives the 80 by 25 page it shows. Positions here count from 0, while those inside the
// escape sequences count from 1.
struct cell_expectation {
    int row, col;
    std::uint8_t code, attribute;
};

// Only the cells listed are checked, so a case names the ones its sequence touches and, where it
// matters, a neighbour that must stay as it was.
struct terminal_case {
    const char* what;
    std::string bytes;
    std::vector<cell_expectation> cells;
    int cursor_row = -1, cursor_col = -1; // -1: not checked
};

TEST(ShotTerminal, SequencesTheHostSends)
{
    // The terminal's colours have red in bit 0, the adapter's blue, so 31;44 (red on blue) becomes
    // 0x14. 93;100 gives 0x8E: a bright background sets bit 7. In the moves case, row 5, column 5
    // is (4, 4), two up and three right give (2, 7), one down (3, 7); Q is then overwritten by R
    // after the backspace, and the line feed keeps the column, so T lands at (4, 1). The cut
    // sequence expects no cells: it must only be taken without harm.
    const terminal_case cases[] = {
        {"glyph at a position", "\x1b[2;3HA", {{1, 2, 'A', 0x07}}, 1, 3},
        {"16 colours (the adapter's order is blue in bit 0)",
         "\x1b[31;44mX\x1b[93;100mY",
         {{0, 0, 'X', 0x14}, {0, 1, 'Y', 0x8E}}},
        {"256 colours", "\x1b[38;5;231;48;5;19mZ\x1b[38;5;130mW", {{0, 0, 'Z', 0x1F}, {0, 1, 'W', 0x16}}},
        {"truecolor", "\x1b[38;2;255;255;85;48;2;170;0;0mT", {{0, 0, 'T', 0x4E}}},
        {"truecolor levels past 255", "\x1b[38;2;100000;100000;85mT", {{0, 0, 'T', 0x0E}}},
        {"blink and reset", "\x1b[5;32mB\x1b[0mN", {{0, 0, 'B', 0x82}, {0, 1, 'N', 0x07}}},
        {"bold is the bright half of 30-37 and the default, until 22 or a reset",
         "\x1b[1;34mA\x1b[31mB\x1b[22mC\x1b[1;39mD\x1b[0mE\x1b[1;38;5;1mF",
         {{0, 0, 'A', 0x09},
          {0, 1, 'B', 0x0C},
          {0, 2, 'C', 0x04},
          {0, 3, 'D', 0x0F},
          {0, 4, 'E', 0x07},
          {0, 5, 'F', 0x04}}},
        {"underline is the monochrome foreground 1",
         "\x1b[4mU\x1b[97mV\x1b[24mW",
         {{0, 0, 'U', 0x01}, {0, 1, 'V', 0x09}, {0, 2, 'W', 0x0F}}},
        {"code page 437 glyphs from UTF-8",
         "\xe2\x95\x94\xe2\x98\xba\xc2\xa0\xe2\x96\x88",
         {{0, 0, 0xC9, 0x07}, {0, 1, 0x01, 0x07}, {0, 2, 0xFF, 0x07}, {0, 3, 0xDB, 0x07}}},
        {"a character outside the code page", "\xe2\x82\xac", {{0, 0, '?', 0x07}}},
        {"repeat", "ab\x1b[3b", {{0, 1, 'b', 0x07}, {0, 4, 'b', 0x07}, {0, 5, 0x20, 0x07}}, 0, 5},
        {"moves", "\x1b[5;5H\x1b[2A\x1b[3C\x1b[BQ\bR\rS\nT", {{3, 7, 'R', 0x07}, {3, 0, 'S', 0x07}, {4, 1, 'T', 0x07}}},
        {"erase in the pen's background",
         "XYZ\x1b[1;2H\x1b[44m\x1b[1X",
         {{0, 0, 'X', 0x07}, {0, 1, 0x20, 0x17}, {0, 2, 'Z', 0x07}},
         0,
         1},
        {"insert and delete cells",
         "ABCD\x1b[1;2H\x1b[2@\x1b[1;1H\x1b[P",
         {{0, 0, 0x20, 0x07}, {0, 1, 0x20, 0x07}, {0, 2, 'B', 0x07}, {0, 4, 'D', 0x07}}},
        {"rectangle copy",
         "AB\r\nCD\x1b[1;1;2;2;1;10;20;1$v",
         {{9, 19, 'A', 0x07}, {9, 20, 'B', 0x07}, {10, 19, 'C', 0x07}, {10, 20, 'D', 0x07}}},
        {"no wrap at the last column", "\x1b[?7l\x1b[1;80HXY", {{0, 79, 'Y', 0x07}, {1, 0, 0x20, 0x07}}, 0, 79},
        {"wrap", "\x1b[1;80HXY", {{0, 79, 'X', 0x07}, {1, 0, 'Y', 0x07}}, 1, 1},
        {"line feed on the last row scrolls",
         "A\x1b[25;1HB\n",
         {{0, 0, 0x20, 0x07}, {23, 0, 'B', 0x07}, {24, 0, 0x20, 0x07}}},
        {"reverse index on the top row scrolls down", "A\x1bM", {{1, 0, 'A', 0x07}}},
        {"OSC and unknown sequences pass", "\x1b]0;title\x07\x1b[>1uK\x1b[6n", {{0, 0, 'K', 0x07}}},
        {"a sequence cut anywhere", "\x1b[3", {}},
    };
    for (const terminal_case& c : cases) {
        terminal_state term;
        // A fresh terminal for each case, so pen, modes and cursor never leak from one to the
        // next.
        terminal_reset(term, 80, 25);
        terminal_feed(term, c.bytes);
        const page_picture page = terminal_page(term);
        for (const cell_expectation& e : c.cells) {
            const int at = (e.row * page_cols + e.col) * 2;
            EXPECT_EQ(page.cells[at], e.code) << c.what << " at " << e.row << "," << e.col;
            EXPECT_EQ(page.cells[at + 1], e.attribute) << c.what << " at " << e.row << "," << e.col;
        }
        if (c.cursor_row >= 0) {
            EXPECT_EQ(page.cursor_row, c.cursor_row) << c.what;
            EXPECT_EQ(page.cursor_col, c.cursor_col) << c.what;
        }
    }
}

// One byte at a time cuts every escape sequence and every UTF-8 character in the middle, so the
// terminal must keep its unfinished input from one call to the next.
TEST(ShotTerminal, FeedingInPiecesGivesTheSamePage)
{
    const std::string bytes = "\x1b[3;4H\x1b[38;2;255;85;85m\xe2\x95\x90\xe2\x95\x97\x1b[2b\x1b[?25l";
    terminal_state whole, pieces;
    terminal_reset(whole, 80, 25);
    terminal_reset(pieces, 80, 25);
    terminal_feed(whole, bytes);
    for (const char c : bytes)
        terminal_feed(pieces, std::string_view(&c, 1));
    EXPECT_TRUE(terminal_page(whole).cells == terminal_page(pieces).cells);
    EXPECT_FALSE(terminal_page(pieces).cursor_shown);
    // The two box characters land in columns 3 and 4 of row 2, and the repeat adds the second one
    // in 5 and 6; 0xBB is its code page 437 code.
    EXPECT_EQ(terminal_page(pieces).cells[(2 * 80 + 6) * 2], 0xBB);
}

TEST(ShotTerminal, PageInALargerTerminalCentredOrAtTheTopLeft)
{
    terminal_state term;
    terminal_reset(term, 100, 30);
    terminal_feed(term, "\x1b[3;11HA"); // row 2, column 10 of the terminal, 0-based
    // Centred, the page starts (30 - 25) / 2 = 2 rows down and (100 - 80) / 2 = 10 columns in,
    // exactly where the letter was written. The cursor has moved one to its right, to page column
    // 1.
    const page_picture centred = terminal_page(term);
    const page_picture top_left = terminal_page(term, true);
    EXPECT_EQ(centred.cells[0], 'A');
    EXPECT_EQ(centred.cursor_row, 0);
    EXPECT_EQ(centred.cursor_col, 1);
    EXPECT_EQ(top_left.cells[(2 * page_cols + 10) * 2], 'A');
    EXPECT_EQ(top_left.cells[0], 0x20);
}

TEST(ShotRecording, KeepsOnlyThePicturesTheOutputShows)
{
    // Each output event writes its letter in the top left cell; the
    // synchronized one counts at its end, the input event not at all.
    const std::string recording = "{\"version\": 2, \"width\": 80, \"height\": 25}\n"
                                  "[0.5, \"o\", \"\\u001b[HA\"]\n"
                                  "[1.0, \"o\", \"\\u001b[?2026h\\u001b[HB\"]\n"
                                  "[1.0, \"o\", \"\\u001b[?2026l\"]\n"
                                  "[1.5, \"i\", \"x\"]\n"
                                  "[2.0, \"o\", \"\\u001b[HC\"]\n"
                                  "[2.5, \"o\", \"\\u001b[HC\"]\n"
                                  "[3.0, \"o\", \"\\u001b[HD\"]\n";
    // Infinity lies past any time stamp: as a start it selects the last picture, as an end it
    // leaves the stretch open.
    constexpr double never = std::numeric_limits<double>::infinity();
    struct stretch_case {
        recording_stretch stretch;
        std::string kept; // the top left cell of each picture kept
    };
    // The whole recording gives ABCD and not ABCCD, since the event at 2.5 s changes nothing on
    // the page. A stretch begins with the picture already showing at its start, so 1.5 to 2.5
    // keeps B, drawn at 1.0, and then C.
    const stretch_case cases[] = {
        {{}, "ABCD"},       {{never, never}, "D"}, // the last picture
        {{1.5, 1.5}, "B"},                         // the picture showing at 1.5 s
        {{1.0, 1.0}, "B"},                         // stamped at that very time
        {{0.0, 0.0}, "A"},                         // none yet: the first
        {{1.5, 2.5}, "BC"}, {{4.0, never}, "D"},
    };
    for (const stretch_case& c : cases) {
        // Reading uses up the stream, so each case gets its own.
        std::istringstream in(recording);
        std::vector<timed_picture> pictures;
        double last = 0;
        std::string error;
        ASSERT_TRUE(read_recording(in, "r.cast", false, pictures, last, error, c.stretch)) << error;
        std::string kept;
        for (const timed_picture& p : pictures)
            kept += static_cast<char>(p.picture.cells[0]);
        EXPECT_EQ(kept, c.kept) << c.stretch.from << " to " << c.stretch.to;
        // The time of the last event is reported whatever the stretch keeps, even when its picture
        // is left out.
        EXPECT_EQ(last, 3.0);
    }
}

// ---- The tour's recordings ------------------------------------------------------------

struct tour_recording : ::testing::Test {
    std::string base = "/tmp/tesseline-shot-recording-" + std::to_string(getpid());
    void TearDown() override
    {
        for (const char* tail : {".cast", ".frames"})
            std::remove((base + tail).c_str());
    }
};

std::vector<std::uint8_t> drawn(const page_picture& page, bool monochrome)
{
    draw_style style;
    style.monochrome = monochrome;
    // With the cursor drawn, two pages that differ only in its position count as different
    // pictures.
    style.cursor = true;
    return draw_page(test_font(), page, style).pixels;
}

TEST_F(tour_recording, DrawsAsTheFrameDumpInEveryStyle)
{
    // The terminal named in the environment chooses what the host sends
    // besides moves and glyphs: erases, repeats, inserts and deletes.
    struct style_case {
        const char* environment;
        const char* options;
        bool monochrome;
    };
    const style_case cases[] = {
        {"TERM=xterm XTERM_VERSION=1", "--colors 16", false},
        {"TERM=tmux-256color", "--colors 256 --blink bright", false},
        {"TERM=dumb", "--colors truecolor --charset utf8", false},
        {"TERM=linux", "--adapter mda --colors 16", true},
        {"TERM=linux", "--colors 16", false},
        {"TERM=linux", "--colors 16 --blink bright", false},
    };
    for (const style_case& c : cases) {
        // The env options remove the variables that could change what the program sends, so the
        // result depends on the case and not on the terminal the tests run in. The printf pads an
        // empty string to 60 characters, so the keys are a y and 60 spaces.
        const std::string command = std::string("env -u COLORTERM -u TMUX -u XTERM_VERSION ") + c.environment + " " +
                                    TESSELINE_DEMO + " --keys \"y$(printf '%60s')\" " + c.options + " --record " +
                                    base + ".cast --dump-frames " + base + ".frames";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<timed_picture> recorded;
        std::vector<page_picture> frames;
        double last = 0;
        std::string error;
        ASSERT_TRUE(read_recording(base + ".cast", false, recorded, last, error)) << error;
        ASSERT_TRUE(read_records(base + ".frames", frames, error)) << error;
        // Each picture of the recording draws as the frame presented then;
        // the recording starts with the terminal before the first frame.
        std::vector<std::vector<std::uint8_t>> from_recording, from_frames;
        // Neighbours that draw alike are folded into one, here and for the frames below. Output
        // that changes no pixel then cannot put the two series out of step.
        for (const timed_picture& p : recorded)
            if (from_recording.empty() || from_recording.back() != drawn(p.picture, c.monochrome))
                from_recording.push_back(drawn(p.picture, c.monochrome));
        for (const page_picture& p : frames)
            if (from_frames.empty() || from_frames.back() != drawn(p, c.monochrome))
                from_frames.push_back(drawn(p, c.monochrome));
        // A run that ended early would otherwise pass by comparing very little.
        ASSERT_GE(from_frames.size(), 30u) << c.options;
        // Drops the opening picture only when the recording is longer by exactly one; any other
        // difference in length fails below, before the lists are indexed together.
        if (from_recording.size() == from_frames.size() + 1)
            from_recording.erase(from_recording.begin());
        ASSERT_EQ(from_recording.size(), from_frames.size()) << c.options;
        for (std::size_t i = 0; i < from_frames.size(); ++i)
            EXPECT_TRUE(from_recording[i] == from_frames[i]) << c.options << ": picture " << i;
    }
}

} // namespace
