// docs/tutorial/mouse.cpp -- tutorial step 6: a click brings a window to the
// top, and a press on its top edge drags it with the pointer; Esc ends.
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
    tesseline::color(15, 1);
    const std::int16_t first = tesseline::open_window(3, 6, 12, 40);
    tesseline::print_window(first, "Click a window to bring it up.");
    tesseline::color(0, 3);
    const std::int16_t second = tesseline::open_window(7, 24, 17, 60);
    tesseline::print_window(second, "Press on the top edge\nand drag: I follow.");
    tesseline::color(14, 4);
    const std::int16_t third = tesseline::open_window(12, 44, 21, 76);
    tesseline::print_window(third, "Esc ends.");

    tesseline::mouse_reset();
    tesseline::mouse_show();
    std::int16_t held = -1; // the window whose top edge the left button holds
    std::int16_t row = 0, col = 0;
    tesseline::input_event e;
    while (tesseline::read_input(&e) == 1) {
        if (e.kind == tesseline::input_key && e.key == 27)
            break;
        if (e.kind == tesseline::input_press && e.button == tesseline::mouse_left) {
            std::int16_t part;
            const std::int16_t id = tesseline::window_at(e.row, e.col, &part);
            if (id >= 0)
                tesseline::activate(id);
            held = part == tesseline::window_top_edge ? id : -1;
        } else if (e.kind == tesseline::input_move && held >= 0) {
            // The window goes where the pointer went, a row or column at a time.
            for (; row < e.row; ++row)
                tesseline::move_window(held, 3);
            for (; row > e.row; --row)
                tesseline::move_window(held, 1);
            for (; col < e.col; ++col)
                tesseline::move_window(held, 2);
            for (; col > e.col; --col)
                tesseline::move_window(held, 4);
        } else if (e.kind == tesseline::input_release) {
            held = -1;
        }
        row = e.row;
        col = e.col;
    }
    tesseline::close_window(third);
    tesseline::close_window(second);
    tesseline::close_window(first);
    return 0; // written out: the tests build this main under another name, which has no implicit return
}
