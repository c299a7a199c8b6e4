// sys/mouse.cpp -- the mouse as the old text-mode driver gave it, and the one wait
// for the next key or mouse event, both carried out by the host.
// SPDX-License-Identifier: MIT

#include "sys/sys.h"

namespace tesseline {

std::int16_t mouse_reset() { return static_cast<std::int16_t>(host_mouse_reset()); }

void mouse_show() { host_mouse_show(true); }

void mouse_hide() { host_mouse_show(false); }

std::int16_t mouse_state(std::int16_t* row, std::int16_t* col)
{
    std::int16_t r = row ? *row : 0, c = col ? *col : 0;
    const int held = host_mouse_state(r, c);
    if (row)
        *row = r;
    if (col)
        *col = c;
    return static_cast<std::int16_t>(held);
}

// Presses and releases share the driver's way: the cell is left as it was
// when nothing was counted, so a caller's own start value stays.
static std::int16_t counted(std::int16_t button, bool releases, std::int16_t* row, std::int16_t* col)
{
    std::int16_t r = row ? *row : 0, c = col ? *col : 0;
    const int count = host_mouse_count(button, releases, r, c);
    if (row)
        *row = r;
    if (col)
        *col = c;
    return static_cast<std::int16_t>(count);
}

std::int16_t mouse_presses(std::int16_t button, std::int16_t* row, std::int16_t* col)
{
    return counted(button, false, row, col);
}

std::int16_t mouse_releases(std::int16_t button, std::int16_t* row, std::int16_t* col)
{
    return counted(button, true, row, col);
}

void mouse_moves(std::int16_t on) { host_mouse_moves(on != 0); }

std::int16_t read_input(input_event* event, int milliseconds)
{
    input_event taken;
    if (!host_read_input(taken, milliseconds))
        return 0;
    if (event)
        *event = taken;
    return 1;
}

} // namespace tesseline
