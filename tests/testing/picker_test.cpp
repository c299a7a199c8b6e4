// tests/testing/picker_test.cpp -- the list picker (examples/picker.cpp) run
// in-process by the test kit, as a person uses it: the bar moved, the details
// opened, moved with Alt and an arrow and closed, q to end; its screens held
// against the snapshots beside this file, and the report of one that differs.
// SPDX-License-Identifier: MIT

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <tesseline/testing.h>

#include "tests/support/headless.h"

int picker_main(int argc, char** argv); // examples/picker.cpp, its main renamed for the tests

namespace {

namespace fs = std::filesystem;
using namespace tesseline::testing;
using namespace tesseline::keys;

// The attribute of the list's first inside column on each row of the list,
// the bar's row being the one in white on blue.
int bar_row(const screen_state& screen)
{
    for (int row = 4; row <= 19; ++row)
        if (screen.attribute(row, 7) == 0x1F)
            return row;
    return 0;
}

TEST(Picker, StartsWithTheBarOnTheFirstItem)
{
    pilot run(picker_main);
    ASSERT_TRUE(run.waiting()) << run.ending().message;
    const snapshot_result start = check_snapshot(run, "picker_start");
    EXPECT_TRUE(start) << start;
    EXPECT_EQ(run.screen().windows.size(), 1u);
}

TEST(Picker, TheBarMovesAndTheListFollowsIt)
{
    pilot run(picker_main);
    struct step {
        const char* key;
        int bar_row;        // the screen row the bar is on after it
        const char* chosen; // the key bar's right end
    };
    const step steps[] = {
        {"Down", 5, "He  2 of 30"}, {"Down", 6, "Li  3 of 30"}, {"Up", 5, "He  2 of 30"},
        {"PgDn", 19, "Cl  17 of 30"}, {"End", 19, "Zn  30 of 30"}, {"Up", 18, "Cu  29 of 30"},
        {"PgUp", 4, "Si  14 of 30"},  {"Home", 4, "H  1 of 30"},   {"Up", 4, "H  1 of 30"},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.key);
        run.press(s.key);
        EXPECT_EQ(bar_row(run.screen()), s.bar_row);
        EXPECT_NE(run.screen().row_text(25).find(s.chosen), std::string::npos) << run.screen().row_text(25);
    }
    run.press("End");
    const snapshot_result end = check_snapshot(run, "picker_end");
    EXPECT_TRUE(end) << end;
}

TEST(Picker, DetailsOpenMoveWithAltAndCloseAndQEnds)
{
    pilot run(picker_main);
    run.press("Down").press("Down");
    const screen_state before = run.screen();
    run.press("Enter");
    const snapshot_result details = check_snapshot(run, "picker_details");
    EXPECT_TRUE(details) << details;
    ASSERT_EQ(run.screen().windows.size(), 2u);
    const window_info opened = run.screen().windows[0];
    EXPECT_EQ(opened.top, 7);
    EXPECT_EQ(opened.left, 30);

    // Alt with an arrow moves the window a cell; the list keys do nothing then.
    run.press(key_alt_down).press(key_alt_right).press(key_alt_right).press("Down");
    const window_info moved = run.screen().windows[0];
    EXPECT_EQ(moved.id, opened.id);
    EXPECT_EQ(moved.top, 8);
    EXPECT_EQ(moved.left, 32);
    EXPECT_EQ(moved.bottom - moved.top, opened.bottom - opened.top);
    const snapshot_result moved_shot = check_snapshot(run, "picker_details_moved");
    EXPECT_TRUE(moved_shot) << moved_shot;

    // Esc closes it, and the screen is as it was before it opened.
    run.press("Esc");
    EXPECT_EQ(run.screen().windows.size(), 1u);
    EXPECT_EQ(run.screen().page, before.page);

    run.press("q");
    ASSERT_FALSE(run.waiting());
    EXPECT_EQ(run.ending().status, 0);
    EXPECT_EQ(run.ending().message, "");
}

// A snapshot that differs from the screen in one item's row: the report names
// the file and that row's glyphs, expected above actual, with the cells marked.
TEST(Picker, AFailingSnapshotReportsTheRowsThatDiffer)
{
    pilot run(picker_main);
    std::string wrong = snapshot_text(run.screen());
    const std::string helium = "He  Helium";
    const std::size_t at = wrong.find(helium);
    ASSERT_NE(at, std::string::npos);
    wrong.replace(at, helium.size(), "Xe  Xenon ");
    const std::string folder = scratch_path("picker");
    fs::create_directories(folder);
    write_file(folder + "/picker_wrong.txt", wrong);
    ::setenv("TESSELINE_SNAPSHOT_PICTURES", folder.c_str(), 1);
    // Asked to update the snapshots, a check would take the screen as right.
    const char* update = std::getenv("TESSELINE_UPDATE_SNAPSHOTS");
    const std::string update_was = update ? update : "";
    ::unsetenv("TESSELINE_UPDATE_SNAPSHOTS");
    const snapshot_result result = check_snapshot_file(run.screen(), folder + "/picker_wrong.txt", run.screens());
    ::unsetenv("TESSELINE_SNAPSHOT_PICTURES");
    if (update != nullptr)
        ::setenv("TESSELINE_UPDATE_SNAPSHOTS", update_was.c_str(), 1);
    EXPECT_FALSE(result);
    const std::string expected_report = "snapshot " + folder + "/picker_wrong.txt differs from the screen:\n"
                                        "  row 5, glyphs:\n"
                                        "    expected |     ║  2  Xe  Xenon ";
    EXPECT_EQ(result.report.rfind(expected_report, 0), 0u) << result.report;
    EXPECT_NE(result.report.find("    actual   |     ║  2  He  Helium"), std::string::npos) << result.report;
    EXPECT_NE(result.report.find("\n                         ^   ^ ^^^^\n"), std::string::npos) << result.report;
    EXPECT_EQ(result.report.find("attributes"), std::string::npos) << result.report;
    if (snapshot_pictures_built()) {
        EXPECT_NE(result.report.find("  difference: " + folder + "/picker_wrong.difference.png\n"), std::string::npos)
            << result.report;
    }
    fs::remove_all(folder);
}

} // namespace
