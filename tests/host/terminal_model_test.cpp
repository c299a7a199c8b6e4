// tests/host/terminal_model_test.cpp -- the tests' terminal does what a
// terminal does with the rectangle copy and the inserts and deletes of
// characters, so the presenter's tests can trust it.
// SPDX-License-Identifier: MIT

#include <string>

#include <gtest/gtest.h>

#include "tests/support/terminal_model.h"

namespace {

using tesseline::testing::terminal_model;

// A 6 x 4 terminal with a letter in every cell, row by row from 'a'.
terminal_model lettered()
{
    terminal_model t(6, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            t.at(r, c).ch = static_cast<char32_t>('a' + r * 6 + c);
    return t;
}

std::string rows_of(const terminal_model& t)
{
    std::string text;
    for (int r = 0; r < t.height; ++r) {
        for (int c = 0; c < t.width; ++c)
            text += static_cast<char>(t.at(r, c).ch);
        text += r + 1 < t.height ? "/" : "";
    }
    return text;
}

TEST(TerminalModel, RectangleCopyInsertAndDeleteMoveCellsAsTheTerminalDoes)
{
    struct case_ {
        const char* name;
        const char* bytes;
        const char* rows; // after, row by row
        bool error;
    };
    const case_ cases[] = {
        {"copy with inclusive corners", "\x1b[1;1;2;2;1;3;4;1$v", "abcdef/ghijkl/mnoabr/stughx", false},
        {"overlapping, one column right: as through a buffer", "\x1b[1;1;4;5;1;1;2;1$v", "aabcde/gghijk/mmnopq/sstuvw",
         false},
        {"overlapping, one row up", "\x1b[2;1;4;6;1;1;1;1$v", "ghijkl/mnopqr/stuvwx/stuvwx", false},
        {"defaults for empty and left-out parameters, clipped at the edges", "\x1b[;;;;;2;2$v",
         "abcdef/gabcde/mghijk/smnopq", false},
        {"corners past the page are its edges", "\x1b[3;5;99;99;1;1;1;1$v", "qrcdef/wxijkl/mnopqr/stuvwx", false},
        {"an empty rectangle is ignored", "\x1b[3;3;2;2;1;1;1;1$v", "abcdef/ghijkl/mnopqr/stuvwx", true},
        {"a page other than 1", "\x1b[1;1;1;1;2;3;3;1$v", "abcdef/ghijkl/mnapqr/stuvwx", true},
        {"insert two at column 3", "\x1b[1;3H\x1b[2@", "ab  cd/ghijkl/mnopqr/stuvwx", false},
        {"insert past the edge", "\x1b[1;5H\x1b[9@", "abcd  /ghijkl/mnopqr/stuvwx", false},
        {"delete one at column 2", "\x1b[2;2H\x1b[P", "abcdef/gijkl /mnopqr/stuvwx", false},
        {"delete past the edge", "\x1b[3;5H\x1b[9P", "abcdef/ghijkl/mnop  /stuvwx", false},
        {"delete then insert: a slide right that keeps the rest of the row", "\x1b[4;4H\x1b[P\x1b[4;2H\x1b[@",
         "abcdef/ghijkl/mnopqr/s tuwx", false},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.name);
        terminal_model t = lettered();
        t.feed(k.bytes);
        EXPECT_EQ(rows_of(t), k.rows);
        EXPECT_EQ(!t.errors.empty(), k.error) << t.errors;
    }
}

TEST(TerminalModel, CopiesKeepTheCursorAndPenAndCarryEachCellsColours)
{
    terminal_model t = lettered();
    t.feed("\x1b[2;3H\x1b[31;44mX\x1b[0;45m\x1b[2;1;2;6;1;3;1;1$v");
    EXPECT_EQ(t.row, 1);
    EXPECT_EQ(t.col, 3);
    EXPECT_EQ(t.pen.fg, -1);
    EXPECT_EQ(t.pen.bg, 5);
    EXPECT_EQ(t.at(2, 2).ch, U'X');
    EXPECT_EQ(t.at(2, 2).pen.fg, 1);
    EXPECT_EQ(t.at(2, 2).pen.bg, 4);
    // The cells an insert or delete brings in are blanks in the pen's background.
    t.feed("\x1b[1;1H\x1b[@\x1b[4;1H\x1b[2P");
    EXPECT_EQ(t.at(0, 0).pen.bg, 5);
    EXPECT_EQ(t.at(3, 5).pen.bg, 5);
    EXPECT_EQ(t.at(3, 4).ch, U' ');
    EXPECT_EQ(t.errors, "");
}

} // namespace
