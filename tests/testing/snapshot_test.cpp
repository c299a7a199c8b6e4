// tests/testing/snapshot_test.cpp -- snapshot files: their text form, written
// on request and matched after, and a mismatch's report of rows, cursor and
// pictures; a file that is missing or not a snapshot.
// SPDX-License-Identifier: MIT

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <tesseline/face.h>
#include <tesseline/testing.h>

#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace tesseline::testing;

// A screen of a run: "Hello, ╔═╗" on row 3, yellow on blue, the cursor after it.
screen_state hello_screen()
{
    pilot run = pilot::run([] {
        tesseline::face::set_colour(tesseline::face::colour::yellow, tesseline::face::colour::blue);
        tesseline::face::print_at(3, 5, "Hello, ╔═╗");
        return tesseline::read_key();
    });
    return run.screen();
}

// The environment variable set for one scope.
struct update_snapshots {
    update_snapshots() { ::setenv("TESSELINE_UPDATE_SNAPSHOTS", "1", 1); }
    ~update_snapshots() { ::unsetenv("TESSELINE_UPDATE_SNAPSHOTS"); }
};

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Snapshot, TextHoldsGlyphsThenAttributes)
{
    const std::string text = snapshot_text(hello_screen());
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0], "tesseline screen, cursor 3,15");
    EXPECT_EQ(lines[3], "|    Hello, ╔═╗" + std::string(66, ' ') + "|");
    std::string attributes;
    for (int col = 1; col <= 80; ++col)
        attributes += col >= 5 && col <= 14 ? "1e" : "07";
    EXPECT_EQ(lines[26 + 2], attributes);
}

TEST(Snapshot, WrittenOnRequestThenMatched)
{
    const std::string path = scratch_path("snapshots") + "/hello.txt";
    const screen_state screen = hello_screen();
    {
        update_snapshots update;
        EXPECT_TRUE(check_snapshot_file(screen, path));
    }
    EXPECT_EQ(file_text(path), snapshot_text(screen));
    const snapshot_result result = check_snapshot_file(screen, path);
    EXPECT_TRUE(result.matched) << result.report;
    EXPECT_EQ(result.report, "");
    fs::remove_all(fs::path(path).parent_path());
}

TEST(Snapshot, AMismatchReportsTheRowsTheCursorAndThePictures)
{
    const std::string folder = scratch_path("mismatch");
    ::setenv("TESSELINE_SNAPSHOT_PICTURES", folder.c_str(), 1);
    const std::string path = folder + "/hello.txt";
    screen_state screen = hello_screen();
    {
        update_snapshots update;
        ASSERT_TRUE(check_snapshot_file(screen, path));
    }
    screen.page[(2 * 80 + 4) * 2] = 'J';              // row 3, column 5
    screen.page[(24 * 80 + 79) * 2 + 1] = '\x4f';     // row 25, column 80
    screen.cursor_col = 16;
    const snapshot_result result = check_snapshot_file(screen, path, {screen, screen});
    ::unsetenv("TESSELINE_SNAPSHOT_PICTURES");
    EXPECT_FALSE(result.matched);
    const std::string& report = result.report;
    EXPECT_NE(report.find("snapshot " + path + " differs from the screen:\n"
                          "  cursor: expected 3,15, actual 3,16\n"
                          "  row 3, glyphs:\n"
                          "    expected |    Hello,"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("    actual   |    Jello,"), std::string::npos) << report;
    EXPECT_NE(report.find("\n                  ^\n"), std::string::npos) << report; // under column 5
    EXPECT_NE(report.find("  row 25, attributes:\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("row 3, attributes"), std::string::npos) << report;
    EXPECT_EQ(report.find("row 25, glyphs"), std::string::npos) << report;
    if (snapshot_pictures_built()) {
        for (const char* file : {"hello.expected.png", "hello.actual.png", "hello.difference.png", "hello.run.gif"}) {
            EXPECT_NE(report.find(folder + "/" + file), std::string::npos) << report;
            EXPECT_TRUE(fs::exists(folder + "/" + file)) << file;
        }
    } else {
        EXPECT_NE(report.find("no pictures"), std::string::npos) << report;
    }
    fs::remove_all(folder);
}

TEST(Snapshot, AMissingOrForeignFileFailsWithTheScreen)
{
    const std::string folder = scratch_path("missing");
    fs::create_directories(folder);
    ::setenv("TESSELINE_SNAPSHOT_PICTURES", folder.c_str(), 1);
    const screen_state screen = hello_screen();
    const snapshot_result missing = check_snapshot_file(screen, folder + "/none.txt");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.report.rfind("no snapshot " + folder + "/none.txt yet; the screen is:\n" + snapshot_text(screen), 0),
              0u)
        << missing.report;
    EXPECT_NE(missing.report.find("TESSELINE_UPDATE_SNAPSHOTS=1"), std::string::npos);
    write_file(folder + "/foreign.txt", "not a screen\n");
    const snapshot_result foreign = check_snapshot_file(screen, folder + "/foreign.txt");
    ::unsetenv("TESSELINE_SNAPSHOT_PICTURES");
    EXPECT_FALSE(foreign);
    EXPECT_NE(foreign.report.find("is not a screen's snapshot"), std::string::npos) << foreign.report;
    std::ostringstream printed;
    printed << foreign;
    EXPECT_EQ(printed.str(), foreign.report);
    fs::remove_all(folder);
}

TEST(Snapshot, LivesBesideTheCallersSource)
{
    EXPECT_EQ(snapshot_path("start"), fs::path(__FILE__).parent_path().string() + "/snapshots/start.txt");
    EXPECT_EQ(snapshot_path("start", "/x/y/z_test.cpp"), "/x/y/snapshots/start.txt");
}

} // namespace
