// docs/tutorial/bounce.cpp -- tutorial step 5: windows that move by themselves,
// one frame at a time, until a key is pressed.
// SPDX-License-Identifier: MIT

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

namespace {

struct mover {
    std::int16_t id;
    std::int16_t across, down; // move_window directions: 2 right or 4 left, 3 down or 1 up
};

// One step of a window that bounces off the screen's edges.
void step(mover& m, std::int16_t& row, std::int16_t& col, std::int16_t rows, std::int16_t cols)
{
    if ((m.across == 2 && col + cols - 1 == 80) || (m.across == 4 && col == 1))
        m.across = m.across == 2 ? 4 : 2;
    if ((m.down == 3 && row + rows - 1 == 25) || (m.down == 1 && row == 1))
        m.down = m.down == 3 ? 1 : 3;
    tesseline::move_window(m.id, m.across);
    tesseline::move_window(m.id, m.down);
    col += m.across == 2 ? 1 : -1;
    row += m.down == 3 ? 1 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (auto end = tesseline::host_start(argc, argv))
        return *end;
    tesseline::host_guard guard;
    tesseline::color(7, 0);
    tesseline::cls();
    tesseline::locate(25, 30);
    tesseline::printf("Any key ends.");

    tesseline::color(15, 4);
    mover red{tesseline::open_window(2, 3, 7, 22), 2, 3};
    tesseline::print_window(red.id, "I bounce.");
    tesseline::color(0, 6);
    mover brown{tesseline::open_window(15, 50, 20, 69), 4, 1};
    tesseline::print_window(brown.id, "So do I.");
    std::int16_t red_row = 2, red_col = 3, brown_row = 15, brown_col = 50;

    // Each move_window is one frame of the picture: the host paces the loop.
    while (!tesseline::key_waiting()) {
        step(red, red_row, red_col, 6, 20);
        step(brown, brown_row, brown_col, 6, 20);
    }
    tesseline::read_key();
    tesseline::close_window(brown.id);
    tesseline::close_window(red.id);
}
