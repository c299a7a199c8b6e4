// tests/support/fixture.h -- the test fixture that puts every global back as
// at program start, and helpers that read the page as text.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace tesseline::testing {

// Page, cursor, video mode, display, current_color, window table, storage
// failure switch and host: all as at program start.
void reset_machine();

struct machine_test : ::testing::Test {
    void SetUp() override { reset_machine(); }
    void TearDown() override { reset_machine(); }
};

// Cell (row, col), 1-based, as the library's positions are.
std::uint8_t char_at(int row, int col);
std::uint8_t attr_at(int row, int col);
// Characters of row (1-based) from col to col + length - 1.
std::string row_chars(int row, int col, int length);
// The first cell, 1-based and in reading order, from row `from_row` on that is
// not a blank in attribute, as "row,col"; empty when there is none.
std::string first_cell_not_blank(std::uint8_t attribute, int from_row = 1);
// Fill the page with a pattern that differs in every cell (character and attribute).
void fill_pattern(unsigned seed = 1);
// The page as 4000 bytes.
std::string page_bytes_now();
// The hardware cursor, 1-based.
std::pair<int, int> cursor_1based();

} // namespace tesseline::testing
