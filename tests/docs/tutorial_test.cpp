// tests/docs/tutorial_test.cpp -- every program of the tutorial, run headless
// from a key script: it ends well, and the screen at its key reads shows what
// the tutorial says it shows; the mouse step driven by the test kit's pilot.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <tesseline/testing.h>

int tutorial_mouse_main(int argc, char** argv); // docs/tutorial/mouse.cpp, its main renamed for the tests

namespace {

struct cell_text {
    int record;       // 1-based; negative counts from the end
    int row, col;     // 1-based; row 0: anywhere on a row of the page
    std::string text; // the codes from there on
};

struct tutorial_case {
    const char* program;
    const char* keys;    // for --keys, escapes and all
    std::size_t records; // the key reads, and the final record
    std::vector<cell_text> shows;
};

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Tutorial, EveryStepRunsHeadlessAndShowsWhatItSays)
{
    const std::string frame_top = "\xC9\xCD\xCD"; // a double-line frame's top-left corner, then its line
    const std::string single_top = "\xDA\xC4\xC4";
    const tutorial_case cases[] = {
        {"hello", "x", 2, {{1, 12, 30, "Hello, 80 x 25 screen"}, {1, 9, 24, frame_top}}},
        {"windows",
         "xx",
         3,
         {{1, 6, 16, "A window is a small screen of its own:"},
          {1, 5, 15, frame_top},
          {2, 5, 15, "     "},
          {2, 24, 2, "This line lies under the window."}}},
        {"stack",
         "xx\\e",
         4,
         {{1, 11, 34, frame_top},
          {1, 3, 6, single_top},
          {2, 3, 6, frame_top},
          {2, 5, 7, "up again"},
          {3, 7, 20, frame_top},
          {-1, 3, 6, "   "}}},
        {"move", "\\0M\\0M\\0M\\0P\\0P\\e", 12, {{1, 8, 30, frame_top}, {-2, 10, 33, frame_top}, {-2, 8, 30, "ng wi"}}},
        {"bounce", "x", 2, {{1, 2, 3, "   "}, {1, 0, 0, frame_top}, {1, 25, 30, "Any key ends."}}},
    };
    const std::string pages = "/tmp/tesseline-tutorial-test-" + std::to_string(getpid());
    for (const tutorial_case& c : cases) {
        const std::string command = std::string(TESSELINE_BINARY_DIR) + "/tutorial/" + c.program + " --keys '" +
                                    c.keys + "' --dump-pages " + pages;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        const std::string records = read_file(pages);
        ASSERT_EQ(records.size(), c.records * 4002) << c.program;
        for (const cell_text& shown : c.shows) {
            const long index = shown.record > 0 ? shown.record - 1 : static_cast<long>(c.records) + shown.record;
            if (shown.row == 0) {
                bool found = false;
                for (int row = 0; row < 25 && !found; ++row) {
                    std::string line;
                    for (int col = 0; col < 80; ++col)
                        line += records[index * 4002 + row * 160 + col * 2];
                    found = line.find(shown.text) != std::string::npos;
                }
                EXPECT_TRUE(found) << c.program << ", record " << shown.record << ": nowhere";
                continue;
            }
            std::string text;
            for (std::size_t k = 0; k < shown.text.size(); ++k)
                text += records[index * 4002 + (shown.row - 1) * 160 + (shown.col - 1 + k) * 2];
            EXPECT_EQ(text, shown.text) << c.program << ", record " << shown.record << " at " << shown.row << ","
                                        << shown.col;
        }
    }
    std::remove(pages.c_str());
}

// Step 6: a click brings a window up, a press on a top edge drags the window
// cell for cell with the pointer, and a press inside one drags nothing; the
// window table (id and frame, the top window first) after each.
TEST(Tutorial, TheMouseStepRaisesAndDragsWindowsByTheirTopEdge)
{
    using namespace tesseline::testing;
    pilot run(tutorial_mouse_main);
    const auto pile = [&run] {
        std::string line;
        for (const window_info& w : run.screen().windows)
            line += (line.empty() ? "" : " | ") + std::to_string(w.id) + ": " + std::to_string(w.top) + "," +
                    std::to_string(w.left) + "-" + std::to_string(w.bottom) + "," + std::to_string(w.right);
        return line;
    };
    EXPECT_EQ(pile(), "2: 12,44-21,76 | 1: 7,24-17,60 | 0: 3,6-12,40");
    run.click(5, 10);
    EXPECT_EQ(pile(), "0: 3,6-12,40 | 2: 12,44-21,76 | 1: 7,24-17,60");
    EXPECT_EQ(run.screen().text(3, 6, 3), "╔══");
    run.drag(7, 50, 9, 58);
    EXPECT_EQ(pile(), "1: 9,32-19,68 | 0: 3,6-12,40 | 2: 12,44-21,76");
    EXPECT_EQ(run.screen().text(10, 33, 21), "Press on the top edge");
    EXPECT_EQ(run.screen().text(7, 24, 3), "   ") << "what the window covered comes back";
    run.drag(18, 70, 22, 75); // inside the third window, below its top edge
    EXPECT_EQ(pile(), "2: 12,44-21,76 | 1: 9,32-19,68 | 0: 3,6-12,40");
    run.press("Esc");
    ASSERT_FALSE(run.waiting());
    EXPECT_EQ(run.ending().status, 0) << run.ending().message;
    EXPECT_TRUE(run.screen().windows.empty());
}

} // namespace
