// host/present/scratch.h -- the presenter's working space, held in presenter_state:
// what the making of one picture keeps between its steps (the changed cells as
// spans, the orders priced, a planned move of the terminal's cells).
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include <tesseline/screen.h>

namespace tesseline {

// A run of changed cells of one row in one pen, and what sending it costs once
// the cursor stands on its first cell in its pen: its bytes (in the
// working space's bodies) and the column the cursor is left on.
struct span {
    std::uint8_t row, first, last;
    std::uint16_t pen;
    int body_start, body_length;
    int end_col;
};

// The bytes a short piece may be copied past its end, a whole block at a
// time (see sink in looks.h).
constexpr std::size_t block_slack = 64;

// One picture's scratch: the changed rows, the changed cells as spans, the
// orders tried; and for a picture sent as a move of the terminal's cells,
// the cells still to send after it, and the plain picture's cheapest order
// meanwhile.  Nothing in it outlives the picture but pen_group, which every
// pricing leaves all 0 as it found it.
struct picture_scratch {
    bool row_changed[screen_rows];
    std::uint8_t row_first[screen_rows], row_last[screen_rows]; // a changed row's cells whose bytes may have changed
    span spans[screen_rows * screen_cols];
    int reading[screen_rows * screen_cols], serpentine[screen_rows * screen_cols],
        columns[screen_rows * screen_cols], grouped[screen_rows * screen_cols];
    int group_starts[1u << 10];
    int group_of[screen_rows * screen_cols]; // each span's place among the pens
    span rest[screen_rows * screen_cols];
    int plain_order[screen_rows * screen_cols], rest_order[screen_rows * screen_cols];
    int pen_group[1u << 10] = {}; // pen -> 1 + its place among the picture's pens; 0: not among them
    int bucket[1u << 10];
    std::uint32_t pens[1u << 10];
    // The spans' bodies: no body is longer than its cells' glyphs (4 bytes
    // at most), and the cells of the plain picture and of what follows a
    // move are each at most the page's.
    char bodies[2 * 4 * screen_rows * screen_cols + block_slack];
    std::size_t bodies_length;
};

// A move of the terminal's cells as planned for one picture: the looks the
// move leaves in the rows of the picture's changes, and (for deletes and
// inserts) the rows it shifts along.
struct move_scratch {
    std::uint32_t moved[screen_rows * screen_cols];
    bool row_shifted[screen_rows];
};

} // namespace tesseline
