// docs/tutorial/move.cpp -- tutorial step 4: the arrow keys move a window over
// the others; Esc ends.
// SPDX-License-Identifier: MIT

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

int main(int argc, char** argv)
{
    if (auto end = tesseline::host_start(argc, argv))
        return *end;
    tesseline::host_guard guard;
    tesseline::color(7, 0);
    tesseline::cls();
    tesseline::color(0, 3);
    const std::int16_t back = tesseline::open_window(2, 4, 23, 76);
    for (int line = 0; line < 20; ++line)
        tesseline::print_window(back, "Underneath: what the moving window covers comes back.\n");

    tesseline::color(14, 1);
    const std::int16_t mover = tesseline::open_window(8, 30, 14, 50);
    tesseline::print_window(mover, "Arrow keys\nmove me,\nEsc ends.");
    for (;;) {
        const std::int16_t key = tesseline::read_key();
        if (key == 27)
            break;
        if (key != 0)
            continue;
        // A key without a character comes as 0, then its scan code.
        switch (tesseline::read_key()) {
        case 72: tesseline::move_window(mover, 1); break; // Up
        case 77: tesseline::move_window(mover, 2); break; // Right
        case 80: tesseline::move_window(mover, 3); break; // Down
        case 75: tesseline::move_window(mover, 4); break; // Left
        }
    }
    tesseline::close_window(mover);
    tesseline::close_window(back);
}
