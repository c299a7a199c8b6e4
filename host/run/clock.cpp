// host/run/clock.cpp -- the adapter's clock: virtual time in nanoseconds, the
// vertical retrace 60 times a second of it, and what each video service costs
// on the machine the library was made for.
// SPDX-License-Identifier: MIT

#include "host/run/run.h"

namespace tesseline {

// ---- State ---------------------------------------------------------------------

static host_speed profile = host_speed::instant;
static std::int64_t now_ns = 0;

// ---- What a video service costs in pc pacing -----------------------------------
//
// A 4.77 MHz PC with a colour adapter, through the video BIOS:
//   - every call (02h, 03h, 0Fh, and 09h's set-up): 40 us of interrupt entry,
//     register shuffling and the return;
//   - 09h: 10 us more per cell (the BIOS waits for horizontal retrace before
//     each cell so that the adapter does not snow);
//   - 06h and 07h: 18 ms, since in 80-column colour text the BIOS waits for
//     vertical retrace and blanks the display while it moves the rows, plus
//     1.5 us per cell of the rectangle for the moves themselves.
// The figures this gives (bench/pacing_bench.cpp prints them from a run):
//   - window(1, 1, 25, 80), 14 frames: 1181 calls, 1732 cells written, 14
//     scrolls over 11293 cells: 47.2 + 17.3 + 252 + 16.9 ms = 333.5 ms, a
//     third of a second;
//   - a 5 x 10 window's box, 2 frames: 74 calls, 50 cells written, 2 scrolls
//     over 36 cells: 3.0 + 0.5 + 36 + 0.05 ms = 39.5 ms;
//   - move_window of the top window: its four rectangle copies cost 40 us
//     for each row (the 0Fh call each row makes), 0.8 ms for a 5-row window
//     and 4 ms for a full-height one, well under a frame, and its display_off
//     waits for the next retrace: one frame, 16.67 ms, per move;
//   - the whole tour: 34.1 s with no time at the key waits.
constexpr std::int64_t call_ns = 40'000;
constexpr std::int64_t write_cell_ns = 10'000;
constexpr std::int64_t scroll_ns = 18'000'000;
constexpr std::int64_t scroll_cell_ns = 1'500;

std::int64_t video_service_cost(int function, int cells)
{
    switch (function) {
    case 0x06:
    case 0x07: return scroll_ns + scroll_cell_ns * cells;
    case 0x09: return call_ns + write_cell_ns * cells;
    default: return call_ns;
    }
}

// ---- The clock -----------------------------------------------------------------

// Retrace k comes at the first nanosecond at or after k / 60 s, so that
// retrace_index(retrace_time(k)) == k with no rounding drift.
std::int64_t retrace_index(std::int64_t t) { return t * retraces_per_second / ns_per_second; }

std::int64_t retrace_time(std::int64_t k)
{
    return (k * ns_per_second + retraces_per_second - 1) / retraces_per_second;
}

void clock_start(host_speed speed)
{
    profile = speed;
    now_ns = 0;
}

host_speed clock_profile() { return profile; }

std::int64_t clock_now() { return now_ns; }

bool clock_advance(std::int64_t ns)
{
    if (ns <= 0)
        return false;
    const std::int64_t before = retrace_index(now_ns);
    now_ns += ns;
    return retrace_index(now_ns) > before;
}

bool clock_video_service(int function, int cells)
{
    if (profile != host_speed::pc)
        return false;
    return clock_advance(video_service_cost(function, cells));
}

bool clock_retrace_wait()
{
    if (profile == host_speed::instant)
        return false;
    // The status port shows retrace from the next one on: a wait that starts
    // exactly on a retrace waits the whole frame (in fast pacing the clock
    // stands on retraces, so every wait is one frame).
    now_ns = retrace_time(retrace_index(now_ns) + 1);
    return true;
}

void clock_catch_up(std::int64_t t)
{
    if (t > now_ns)
        now_ns = t;
}

} // namespace tesseline
