// tests/demo/tour_golden_test.cpp -- every key wait's screen of the whole tour,
// as text, against the renderings kept in tests/golden/.  Any change to what
// the tour shows shows up there in review.  TESSELINE_UPDATE_GOLDEN=1 writes
// the renderings afresh instead of comparing.
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/demo/tour_run.h"

namespace tesseline::testing {
namespace {

std::string render_tour(const std::vector<screen_record>& records)
{
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i)
        text +=
            render_screen(records[i], i + 1 == records.size() ? "after the tour" : "key read " + std::to_string(i + 1));
    return text;
}

TEST(TourGolden, ColourTourShowsWhatItShowedBefore)
{
    const tour_result run = run_tour(tour_keys('y'));
    ASSERT_EQ(run.records.size(), 40u);
    check_against_golden("tour_colour.txt", render_tour(run.records));
}

TEST(TourGolden, MonochromeTourShowsWhatItShowedBefore)
{
    const tour_result run = run_tour(tour_keys('n'));
    ASSERT_EQ(run.records.size(), 40u);
    check_against_golden("tour_monochrome.txt", render_tour(run.records));
}

} // namespace
} // namespace tesseline::testing
