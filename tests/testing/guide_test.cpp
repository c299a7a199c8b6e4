// tests/testing/guide_test.cpp -- the GoogleTest example of docs/testing.md,
// built and run as it stands there, and the check that the guide quotes its
// examples (this one and the doctest one) exactly as they are built.
// SPDX-License-Identifier: MIT

#include <fstream>
#include <sstream>

// docs/testing.md shows what follows.
#include <gtest/gtest.h>
#include <tesseline/testing.h>

int picker_main(int argc, char** argv); // examples/picker.cpp, built with -Dmain=picker_main

using namespace tesseline::testing;

TEST(PickerGuide, ShowsTheDetailsOfTheChosenElement)
{
    pilot run(picker_main);
    run.press("Down").press("Enter");
    ASSERT_TRUE(run.waiting()) << run.ending().message;
    EXPECT_EQ(run.screen().windows.size(), 2u);
    EXPECT_NE(run.screen().row_text(8).find("Helium"), std::string::npos);
    const snapshot_result shot = check_snapshot(run, "guide_details");
    EXPECT_TRUE(shot) << shot;

    run.press("q");
    EXPECT_EQ(run.ending().status, 0);
}
// The example ends here.

namespace {

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The example of a source file: the lines between its two marks, each
// indented by four spaces as the guide's code blocks are.
std::string example_of(const std::string& source)
{
    const std::string start = "// docs/testing.md shows what follows.\n";
    const std::size_t from = source.find(start);
    const std::size_t to = source.find("// The example ends here.\n");
    if (from == std::string::npos || to == std::string::npos)
        return "(no example marked)";
    std::istringstream lines(source.substr(from + start.size(), to - from - start.size()));
    std::string indented;
    for (std::string line; std::getline(lines, line);)
        indented += line.empty() ? "\n" : "    " + line + "\n";
    return indented;
}

TEST(Guide, QuotesItsExamplesAsTheyAreBuilt)
{
    const std::string root = TESSELINE_SOURCE_DIR;
    const std::string guide = file_text(root + "/docs/testing.md");
    for (const char* file : {"/tests/testing/guide_test.cpp", "/tests/testing/guide_doctest.cpp"}) {
        const std::string example = example_of(file_text(root + file));
        EXPECT_NE(guide.find(example), std::string::npos) << file << "'s example is not in docs/testing.md:\n"
                                                          << example;
    }
}

} // namespace
