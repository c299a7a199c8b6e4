// face/mouse.cpp -- the mouse in the face's terms: the driver's calls with
// ints and enums, and input, key or mouse, as one value.
// SPDX-License-Identifier: MIT

#include <algorithm>

#include "face/face.h"

namespace tesseline::face {

// ---- The driver's calls ---------------------------------------------------------------

int use_mouse() { return mouse_reset(); }

void show_pointer() { mouse_show(); }

void hide_pointer() { mouse_hide(); }

void report_moves(bool on) { mouse_moves(on ? 1 : 0); }

pointer_state pointer()
{
    std::int16_t row = 0, col = 0;
    const std::int16_t buttons = mouse_state(&row, &col);
    return {row, col, buttons};
}

// The C-style count leaves the cell alone when there was nothing: starting
// from 0, 0 makes that cell the face's "none".
static button_count counted(std::int16_t (*ask)(std::int16_t, std::int16_t*, std::int16_t*), mouse_button b)
{
    if (b == mouse_button::none)
        return {};
    std::int16_t row = 0, col = 0;
    const std::int16_t count = ask(static_cast<std::int16_t>(b), &row, &col);
    if (count <= 0)
        return {};
    return {count, row, col};
}

button_count presses(mouse_button b) { return counted(mouse_presses, b); }

button_count releases(mouse_button b) { return counted(mouse_releases, b); }

// ---- Input ----------------------------------------------------------------------------

static input from_event(const input_event& event)
{
    input in;
    switch (event.kind) {
    case input_key: in.kind = input_kind::key; break;
    case input_press: in.kind = input_kind::press; break;
    case input_release: in.kind = input_kind::release; break;
    case input_move: in.kind = input_kind::move; break;
    case input_wheel_up: in.kind = input_kind::wheel_up; break;
    case input_wheel_down: in.kind = input_kind::wheel_down; break;
    default: return in;
    }
    in.key = in.kind == input_kind::key ? event.key : 0;
    in.row = event.row;
    in.col = event.col;
    if (event.button >= mouse_left && event.button <= mouse_middle)
        in.button = static_cast<mouse_button>(event.button);
    in.buttons = event.buttons;
    in.shift = (event.modifiers & mouse_shift) != 0;
    in.ctrl = (event.modifiers & mouse_ctrl) != 0;
    in.alt = (event.modifiers & mouse_alt) != 0;
    return in;
}

input next_input()
{
    input_event event;
    return read_input(&event, -1) == 1 ? from_event(event) : input{};
}

// A negative wait would be "for ever" to read_input; here it is no wait.
input next_input_within(int milliseconds)
{
    input_event event;
    return read_input(&event, std::max(milliseconds, 0)) == 1 ? from_event(event) : input{};
}

} // namespace tesseline::face
