// tests/demo/tour_run_test.cpp -- the whole tour run headless: how many keys it
// reads, the screen it leaves, and the answers to the monitor question.
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/demo/tour_run.h"

namespace tesseline::testing {
namespace {

// A page that differs in every cell, with the cursor away from the corner.
std::string random_page()
{
    std::string page(4002, '\0');
    unsigned x = 20261223u;
    for (int i = 0; i < 4000; ++i) {
        x = x * 1103515245u + 12345u;
        page[static_cast<std::size_t>(i)] = static_cast<char>(x >> 16);
    }
    page[4000] = 12;
    page[4001] = 40;
    return page;
}

TEST(TourRun, ReadsThirtyNineKeysAndPutsTheStartingScreenBack)
{
    const std::string initial = random_page();
    const std::string initial_file = scratch_path("initial.bin");
    write_file(initial_file, initial);
    const std::string blank_page = [] {
        std::string p;
        for (int i = 0; i < 2000; ++i)
            p += "\x20\x07";
        return p;
    }();

    struct run_case {
        const char* name;
        char answer;
        bool random_start;
    };
    const run_case cases[] = {
        {"colour, default page", 'y', false},
        {"colour (upper case), random page", 'Y', true},
        {"monochrome, default page", 'n', false},
        {"monochrome, random page", 'N', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options;
        if (c.random_start)
            options = {"--initial-page", initial_file};
        const tour_result run = run_tour(tour_keys(c.answer), options);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.error, "");
        // One record per key read, then the final one.
        ASSERT_EQ(run.records.size(), 40u);
        const screen_record& last = run.records.back();
        EXPECT_EQ(last.page(), c.random_start ? initial.substr(0, 4000) : blank_page);
        EXPECT_EQ(last.cursor_row(), 0);
        EXPECT_EQ(last.cursor_col(), 0);
    }
    std::remove(initial_file.c_str());
}

TEST(TourRun, ThirtyEightKeysRunOutAtTheLastPage)
{
    const tour_result run = run_tour(std::string(38, 'y'));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.error.find("key script exhausted at key read 39"), std::string::npos) << run.error;
    EXPECT_EQ(run.records.size(), 39u);
}

// Only "Y" and "y" turn the colours on; what the tour shows otherwise does not
// depend on the key, so every other answer gives the same records.
TEST(TourRun, EveryOtherAnswerGivesTheMonochromeTour)
{
    const tour_result mono = run_tour(tour_keys('n'));
    ASSERT_EQ(mono.records.size(), 40u);
    const tour_result colour = run_tour(tour_keys('y'));
    ASSERT_EQ(colour.records.size(), 40u);
    EXPECT_NE(colour.records[key_read::title - 1].bytes, mono.records[key_read::title - 1].bytes);

    for (const char* answer : {"\\r", "\\e", "7", "j", " ", "\\xD9"}) {
        SCOPED_TRACE(answer);
        const tour_result run = run_tour(std::string(answer) + std::string(38, 'x'));
        ASSERT_EQ(run.records.size(), 40u);
        for (std::size_t i = 1; i < 40; ++i)
            ASSERT_EQ(run.records[i].bytes, mono.records[i].bytes) << "record " << i + 1;
    }
}

// A key with two codes: its 0 answers the question (monochrome), its scan code
// satisfies the title's key wait at once.  The tour is then the monochrome
// one, key read for key read.
TEST(TourRun, TwoCodeKeyAnswersTheQuestionAndTheTitleAtOnce)
{
    const tour_result mono = run_tour(tour_keys('n'));
    const tour_result run = run_tour("\\0;" + std::string(37, 'x'));
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.records.size(), 40u);
    ASSERT_EQ(mono.records.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i)
        EXPECT_EQ(run.records[i].bytes, mono.records[i].bytes) << "record " << i + 1;
    // The title was fully drawn at the read that its scan code answered.
    EXPECT_EQ(run.records[key_read::title - 1].ch(22, 6 + 45), 0xBC);
}

// The answer is echoed between the brackets and stays there until the
// question window closes: the frame presented as the close blanks the display
// still shows it, and the title's screen no longer does.
TEST(TourRun, AnswerShowsBetweenTheBracketsUntilTheQuestionCloses)
{
    const tour_result run = run_tour(tour_keys('Y'), {"--speed", "fast"}, true);
    ASSERT_EQ(run.records.size(), 40u);
    EXPECT_EQ(run.records[key_read::question - 1].text(11, 20, 37), "Do you have a color monitor (Y/N) [ ]");
    std::size_t echoed = run.frames.size();
    for (std::size_t i = 0; i < run.frames.size() && echoed == run.frames.size(); ++i)
        if (run.frames[i].text(11, 20, 37) == "Do you have a color monitor (Y/N) [Y]")
            echoed = i;
    ASSERT_LT(echoed, run.frames.size());
    EXPECT_EQ(run.frames[echoed].attr(11, 55), 0x07);
    // The next picture is the question window gone and the title growing.
    ASSERT_LT(echoed + 1, run.frames.size());
    EXPECT_EQ(run.frames[echoed + 1].text(10, 16, 45), std::string(45, ' '));
}

} // namespace
} // namespace tesseline::testing
