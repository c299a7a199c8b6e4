// host/run/hooks.cpp -- the calls the library makes into the host: handed to the
// runtime when a host is started, nothing (or the end, for a key read) when not.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstdlib>

#include "host/run/run.h"
#include "sys/sys.h"

namespace tesseline {

// With no host started these cost nothing and show nothing.
void host_video_service(int function, int cells)
{
    if (run_started())
        run_video_service(function, cells);
}

void host_retrace_wait()
{
    if (run_started())
        run_retrace_wait();
}

// A key read or a look for a key with no host: there is no keyboard, and a
// program that waits or polls for one would wait for ever.  The message
// names the call that was missing, for the programmer who meets it first.
static void need_keyboard(const char* what)
{
    if (run_started())
        return;
    std::fprintf(stderr,
                 "%s: %s, but no host is started: there is no keyboard (tesseline::host_start in "
                 "<tesseline/host.h> starts one)\n",
                 host_program_name().c_str(), what);
    std::exit(1);
}

int host_read_key()
{
    need_keyboard("a key was read");
    return run_read_key();
}

bool host_key_waiting()
{
    need_keyboard("a key was looked for");
    return run_key_waiting();
}

int host_read_key_within(int milliseconds)
{
    need_keyboard("a key was read");
    return run_read_key_within(milliseconds);
}

// A program without a host has no mouse: unlike a key read, asking for one
// is no reason to end it, so the calls give 0 and do nothing.  A read of
// the next input waits for keys too, and ends it as a key read does.
int host_mouse_reset() { return run_started() ? run_mouse_reset() : 0; }

void host_mouse_show(bool show)
{
    if (run_started())
        run_mouse_show(show);
}

int host_mouse_state(std::int16_t& row, std::int16_t& col) { return run_started() ? run_mouse_state(row, col) : 0; }

int host_mouse_count(int button, bool releases, std::int16_t& row, std::int16_t& col)
{
    if (button < 0 || button > 2)
        return -1;
    return run_started() ? run_mouse_count(button, releases, row, col) : 0;
}

void host_mouse_moves(bool on)
{
    if (run_started())
        run_mouse_moves(on);
}

bool host_read_input(input_event& event, int milliseconds)
{
    need_keyboard("an input was read");
    return run_read_input(event, milliseconds);
}

} // namespace tesseline
