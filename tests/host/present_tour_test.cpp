// tests/host/present_tour_test.cpp -- every picture of the whole tour, as the
// presenter sends it to each kind of terminal, plays back on the tests'
// terminal as that picture, and costs no more than the plain presenter's.
// SPDX-License-Identifier: MIT

#include <string>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/demo/tour_run.h"
#include "tests/support/fixture.h"
#include "tests/support/terminal_model.h"

namespace {

using namespace tesseline;
using namespace tesseline::testing;

struct PresentTour : machine_test {
    presenter_state state, plain_state; // large: kept off the stack
};

// Each case plays the tour once on one adapter, then encodes every recorded picture twice from the
// same starting state: once with moves and once without. Only the bytes with moves reach the model
// terminal, so an error left by one picture can show up in the next.
TEST_F(PresentTour, EveryPictureShowsAndMovesNeverCostMore)
{
    struct case_ {
        const char* name;
        const char* adapter;
        present_style style;
    };
    const case_ cases[] = {
        {"xterm: copy, repeats, erases",
         "cga",
         {color_depth::ansi256, false, false, false, true, repeat_glyphs::all, true, true}},
        {"tmux: inserts and deletes, ASCII repeats",
         "cga",
         {color_depth::ansi16, false, false, false, false, repeat_glyphs::ascii, false, true}},
        {"copy, truecolor, synchronized, bright backgrounds",
         "cga",
         {color_depth::truecolor, false, true, true, true, repeat_glyphs::none, true, false}},
        {"monochrome adapter, ASCII glyphs, copy",
         "mda",
         {color_depth::ansi16, true, false, false, true, repeat_glyphs::all, true, false}},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.name);
        const tour_result tour =
            run_tour(tour_keys('Y'), {"--speed", "pc", "--key-delay", "0", "--adapter", k.adapter}, true);
        ASSERT_EQ(tour.status, 0) << tour.error;
        // Guards against a recording too short for the loop below to prove much.
        ASSERT_GT(tour.frames.size(), 500u);
        const bool mono = std::string(k.adapter) == "mda";
        present_style plain = k.style;
        // All else in the style stays equal, so a difference in size comes from the moves alone.
        plain.copy = plain.shift = false;
        terminal_model term(80, 25);
        // The state outlives a case, while the terminal model is new each time.
        presenter_forget(state);
        std::size_t moves = 0;
        for (std::size_t i = 0; i < tour.frames.size(); ++i) {
            const screen_record& frame = tour.frames[i];
            const auto* page = reinterpret_cast<const std::uint8_t*>(frame.bytes.data());
            // The plain presenter from the terminal as it stands.
            plain_state = state;
            std::string plain_bytes, bytes;
            // These bytes are only measured; plain_state is overwritten at the next picture, so
            // costs compare picture by picture, not as running totals.
            present_picture(plain_state, page, frame.cursor_row(), frame.cursor_col(), mono, plain, plain_bytes);
            present_picture(state, page, frame.cursor_row(), frame.cursor_col(), mono, k.style, bytes);
            // Adds 0 or 1 per picture, however many moves it holds: "$v" ends a rectangle copy,
            // and ESC [ P deletes one character.
            moves += bytes.find("$v") != std::string::npos || bytes.find("\x1b[P") != std::string::npos;
            term.feed(bytes);
            const std::string wrong =
                picture_mismatch(term, page, frame.cursor_row(), frame.cursor_col(), mono, k.style);
            ASSERT_EQ(wrong, "") << "picture " << i;
            ASSERT_LE(bytes.size(), plain_bytes.size()) << "picture " << i;
        }
        // Without this, a presenter that never moved anything would pass the size check with equal
        // bytes.
        EXPECT_GT(moves, 100u) << "the tour's slides went as moves";
    }
}

} // namespace
