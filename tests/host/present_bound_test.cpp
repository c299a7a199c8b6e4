// tests/host/present_bound_test.cpp -- the presenter in terminals too large for
// the blanks around the page to be written out: cleared by the terminal's own
// erase instead, the page still where the view puts it.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/support/fixture.h"
#include "tests/support/terminal_model.h"

namespace {

using namespace tesseline;
using namespace tesseline::testing;

using page_t = std::vector<std::uint8_t>;

// A page of runs of glyphs and colours, every row unlike the others.
page_t busy_page(unsigned seed)
{
    page_t p(page_bytes);
    unsigned x = seed * 2654435761u + 3;
    auto next = [&] { return x = x * 1664525u + 1013904223u, x >> 20; };
    std::uint8_t attr = 0x1F;
    for (int i = 0; i < page_bytes; i += 2) {
        if (next() % 6 == 0)
            attr = static_cast<std::uint8_t>(next() & 0x7F);
        p[static_cast<std::size_t>(i)] = next() % 4 == 0 ? ' ' : static_cast<std::uint8_t>(next());
        p[static_cast<std::size_t>(i) + 1] = attr;
    }
    return p;
}

std::string present(presenter_state& state, const page_t& page, int row, int col, const present_style& style)
{
    std::string out;
    present_picture(state, page.data(), row, col, false, style, out);
    return out;
}

// A terminal that does not erase in colour (GNU screen, or tmux as some
// set it): the blanks around the page are its to write out, up to the bound.
constexpr present_style no_colour_erase{color_depth::ansi256, false, false, false, false, repeat_glyphs::none};

struct PresenterBound : machine_test {
    presenter_state state; // large: kept off the stack
};

TEST_F(PresenterBound, BlanksAroundThePageWrittenOutOnlyUpTo500By200Cells)
{
    // Played in the model, which erases in colour: black around the page
    // either way, and what differs is how many blanks were sent for it.
    struct case_ {
        int columns, rows;
        bool top_left;
        bool written_out;
    };
    const case_ cases[] = {
        {500, 200, false, true}, // the largest written out
        {1000, 100, true, true}, // as many cells, in another shape
        {501, 200, false, false},
        {600, 250, false, false},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows) + (k.top_left ? ", top left" : ""));
        present_style style = no_colour_erase;
        style.top_left = k.top_left;
        terminal_model term(k.columns, k.rows);
        term.feed("\x1b[3;3Hleft over from before");
        presenter_forget(state);
        presenter_resize(state, k.columns, k.rows);
        const page_view view = view_of_page(k.columns, k.rows, k.top_left, 0);
        const page_t first = busy_page(1), second = busy_page(2);
        const std::string sent = present(state, first, 0, 79, style);
        const auto blanks = static_cast<long>(std::count(sent.begin(), sent.end(), ' '));
        const long around = static_cast<long>(k.columns) * k.rows - screen_rows * screen_cols;
        if (k.written_out)
            EXPECT_GE(blanks, around);
        else
            EXPECT_LT(blanks, screen_rows * screen_cols);
        term.feed(sent);
        EXPECT_EQ(picture_mismatch(term, first.data(), 0, 79, false, style, view, false, true), "");
        term.feed(present(state, second, 24, 0, style));
        EXPECT_EQ(picture_mismatch(term, second.data(), 24, 0, false, style, view, false, true), "");
    }
}

TEST_F(PresenterBound, TheLargestTerminalGetsAPictureOfThePagesSize)
{
    // 65535 x 65535 holds 4.3 G cells, beyond any model: each picture's
    // bytes are bounded, a whole one (the first, a new style) and a change.
    const page_t first = busy_page(3), second = busy_page(4);
    present_style erasing = no_colour_erase;
    erasing.erase = true;
    present_style top_left = no_colour_erase;
    top_left.top_left = true;
    presenter_resize(state, 65535, 65535);
    const struct {
        const page_t* page;
        const present_style* style;
    } steps[] = {{&first, &no_colour_erase}, {&second, &no_colour_erase}, {&first, &erasing}, {&second, &top_left}};
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("picture " + std::to_string(step++));
        const std::string sent = present(state, *s.page, 3, 3, *s.style);
        EXPECT_GT(sent.size(), 0u);
        EXPECT_LT(sent.size(), 200'000u);
    }

    // At its top left the page lies where a model can play it: its first
    // rows and columns are the whole terminal as far as the page goes.
    terminal_model term(100, 30);
    term.feed("junk");
    presenter_forget(state);
    term.feed(present(state, first, 5, 6, top_left));
    EXPECT_EQ(picture_mismatch(term, first.data(), 5, 6, false, top_left, page_view{}, false, true), "");
    term.feed(present(state, second, 24, 79, top_left));
    EXPECT_EQ(picture_mismatch(term, second.data(), 24, 79, false, top_left, page_view{}, false, true), "");
}

} // namespace
