// demo/cascade.cpp -- the ring of fourteen windows: its five opening passes,
// then each window's slide across the screen before its page.
// SPDX-License-Identifier: MIT

#include <tesseline/tesseline.h>

#include "demo/demo.h"

namespace tesseline {

// ---- The ring ---------------------------------------------------------------------
// Frame rectangles, clockwise from the top-left corner; every window is 5 rows
// by 10 columns.  The choreography also uses some entries as counters, so they
// do not stay equal to where a window really is.

constexpr int ring_size = 14;

static std::int16_t cascade_top[ring_size] = {2, 2, 2, 2, 2, 8, 14, 20, 20, 20, 20, 20, 14, 8};
static std::int16_t cascade_left[ring_size] = {6, 21, 36, 51, 66, 66, 66, 66, 51, 36, 21, 6, 6, 6};
static std::int16_t cascade_bottom[ring_size] = {6, 6, 6, 6, 6, 12, 18, 24, 24, 24, 24, 24, 18, 12};
static std::int16_t cascade_right[ring_size] = {15, 30, 45, 60, 75, 75, 75, 75, 60, 45, 30, 15, 15, 15};
// The id each window got at its latest opening.
static std::int16_t cascade_ids[ring_size] = {};

static const char banner[] = "TESSELINTESSELINTESSELIN";

// The directions of move_window.
static constexpr std::int16_t up = 1, right = 2, down = 3, left = 4;

static void open_ring_window(int i)
{
    color(tour_color(static_cast<std::int16_t>(i + 1)), 0);
    cascade_ids[i] = open_window(cascade_top[i], cascade_left[i], cascade_bottom[i], cascade_right[i]);
}

void opening_cascade()
{
    for (int i = 0; i < ring_size; ++i)
        open_ring_window(i);
    // Each close takes the window that is on top at that moment.
    for (int i = ring_size - 1; i >= 0; --i)
        close_window(cascade_ids[i]);
    for (int i = ring_size - 1; i >= 0; --i)
        open_ring_window(i);
    for (int i = 0; i < ring_size; ++i)
        close_window(cascade_ids[i]);
    // The banner's 24th letter lands in the last inside cell and scrolls the
    // inside up at once, so two rows of it show over a blank third row.
    // The window takes its frame colour back for every later redraw.
    for (int i = 0; i < ring_size; ++i) {
        open_ring_window(i);
        color_window(cascade_ids[i], tour_color(13), 0);
        print_window(cascade_ids[i], banner);
        color_window(cascade_ids[i], tour_color(static_cast<std::int16_t>(i + 1)), 0);
    }
    tour_page(-1);
}

// ---- The slides ---------------------------------------------------------------------
// Every run is counted from the table as the window's rules say; no move
// reaches an edge of the screen, so each count is the distance travelled.

static void move(int i, std::int16_t direction)
{
    move_window(cascade_ids[i], direction);
    short_pause();
}

// Left along the bottom of the ring to column 6.
static void to_left_side(int i)
{
    for (std::int16_t n = cascade_left[i]; n > 6; --n)
        move(i, left);
}

// Up from the bottom row of the ring to rows 11 to 15 (counted on the top edge).
static void climb_from_top(int i)
{
    for (std::int16_t n = cascade_top[i]; n > 11; --n)
        move(i, up);
}

// Up to rows 11 to 15, counted on the bottom edge, which the rules set to 24.
static void climb_from_bottom(int i)
{
    for (std::int16_t n = cascade_bottom[i]; n > 15; --n)
        move(i, up);
}

// Down the right side to the bottom row of the ring.
static void to_bottom_row(int i)
{
    for (std::int16_t n = cascade_bottom[i]; n < 24; ++n)
        move(i, down);
    cascade_bottom[i] = 24;
}

// Right towards the middle of the screen, counting from `from` up to 35.
static void to_middle(int i, std::int16_t from)
{
    cascade_right[i] = from;
    for (std::int16_t n = cascade_right[i]; n <= 35; ++n)
        move(i, right);
}

static void finish(int i)
{
    close_window(cascade_ids[i]);
    tour_page(static_cast<std::int16_t>(i));
}

void choreography()
{
    // Window 13 starts on the left side and only slides right.
    for (std::int16_t n = cascade_right[13]; n <= 35; ++n)
        move(13, right);
    finish(13);

    // Window 12: up four rows, then right.
    for (std::int16_t n = cascade_top[12]; n >= 11; --n)
        move(12, up);
    for (std::int16_t n = cascade_right[12]; n <= 40; ++n)
        move(12, right);
    finish(12);

    // The bottom row: along to the bottom-left corner (window 11 is there
    // already), up, then right.
    for (int i = 11; i >= 7; --i) {
        to_left_side(i);
        climb_from_top(i);
        to_middle(i, 11);
        finish(i);
    }

    // The right side: down to the bottom row, along it, up, then right.
    for (int i = 6; i >= 4; --i) {
        to_bottom_row(i);
        to_left_side(i);
        climb_from_bottom(i);
        to_middle(i, 6);
        finish(i);
    }

    // The top row: right to the corner, down, along the bottom, up, right.
    for (int i = 3; i >= 0; --i) {
        for (std::int16_t n = cascade_right[i]; n < 75; ++n)
            move(i, right);
        cascade_right[i] = 75;
        to_bottom_row(i);
        for (std::int16_t n = cascade_right[i]; n > 15; --n)
            move(i, left);
        climb_from_bottom(i);
        to_middle(i, 11);
        finish(i);
    }

    tour_page(-2);
}

} // namespace tesseline
