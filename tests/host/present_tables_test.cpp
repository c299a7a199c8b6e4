// tests/host/present_tables_test.cpp -- the cursor-move tables every presenter
// shares: presenters whose pages stand in other places of their terminals,
// and a band that moves, taking turns, each terminal showing its own picture.
// SPDX-License-Identifier: MIT

#include <cstdint>
#include <memory>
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

// A page of runs of glyphs and colours, different for each seed, with a
// block of cells that moves one column right with each step (so the copy
// or the shifts of the terminal's cells are used too).
page_t page_for(unsigned seed, int step)
{
    page_t p(page_bytes);
    unsigned x = seed * 2654435761u + 3;
    auto next = [&] { return x = x * 1664525u + 1013904223u, x >> 20; };
    std::uint8_t attr = 0x17;
    for (int i = 0; i < page_bytes; i += 2) {
        if (next() % 7 == 0)
            attr = static_cast<std::uint8_t>(next() & 0x7F);
        p[static_cast<std::size_t>(i)] = next() % 3 == 0 ? ' ' : static_cast<std::uint8_t>('a' + next() % 26);
        p[static_cast<std::size_t>(i) + 1] = attr;
    }
    for (int r = 5; r < 16; ++r)
        for (int c = 10 + step; c < 40 + step; ++c) {
            const auto at = static_cast<std::size_t>((r * screen_cols + c) * 2);
            p[at] = static_cast<std::uint8_t>('A' + (r + c - step) % 26);
            p[at + 1] = 0x4E;
        }
    return p;
}

struct PresenterTables : machine_test {};

TEST_F(PresenterTables, PresentersInOtherPlacesTakeTurns)
{
    // Centred in a larger terminal, a band on a short one that is wider than
    // the page (so its moves are indented), a band at the left edge, and the
    // whole page: each cursor row below moves the bands between their top
    // and lowest rows, and every picture is a turn of one presenter after
    // another's.
    struct place {
        int columns, rows;
    };
    const place places[] = {{100, 30}, {97, 20}, {80, 22}, {80, 25}};
    const int cursor_rows[] = {2, 24, 23, 0, 21, 3};
    const present_style styles[] = {
        {color_depth::ansi256, false, false, false, true, repeat_glyphs::all, true, false},
        {color_depth::ansi16, false, false, false, false, repeat_glyphs::ascii, false, true},
    };
    for (const present_style& style : styles) {
        SCOPED_TRACE(style.copy ? "rectangle copy" : "deletes and inserts");
        std::vector<std::unique_ptr<presenter_state>> states;
        std::vector<terminal_model> terms;
        for (const place& p : places) {
            states.push_back(std::make_unique<presenter_state>());
            presenter_forget(*states.back());
            presenter_resize(*states.back(), p.columns, p.rows);
            terms.emplace_back(p.columns, p.rows);
        }
        for (int step = 0; step < static_cast<int>(std::size(cursor_rows)); ++step) {
            for (std::size_t k = 0; k < std::size(places); ++k) {
                SCOPED_TRACE(std::to_string(places[k].columns) + " x " + std::to_string(places[k].rows) + ", step " +
                             std::to_string(step));
                const page_t page = page_for(static_cast<unsigned>(k), step);
                const int row = cursor_rows[step], col = 7 + step;
                std::string out;
                present_picture(*states[k], page.data(), row, col, false, style, out);
                terms[k].feed(out);
                const page_view view = view_of_page(places[k].columns, places[k].rows, false, row);
                EXPECT_EQ(picture_mismatch(terms[k], page.data(), row, col, false, style, view, false,
                                           places[k].columns > screen_cols || places[k].rows > screen_rows),
                          "");
            }
        }
    }
}

} // namespace
