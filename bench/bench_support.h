// bench/bench_support.h -- what the presenter's benchmarks share: the frame
// records a headless run writes, the terminal styles measured, the tour's
// backdrop, and the instruction counts of a run of the benchmark under callgrind.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Instructions are counted by callgrind, which a benchmark runs on itself:
// these requests turn its counting on and off around the calls counted, and
// dump a case's count under its name.  Without valgrind's header they do
// nothing, and nothing is counted.
#if __has_include(<valgrind/callgrind.h>)
#    include <valgrind/callgrind.h>
#    define BENCH_CAN_COUNT 1
#else
#    define CALLGRIND_TOGGLE_COLLECT
#    define CALLGRIND_DUMP_STATS_AT(name)
#    define BENCH_CAN_COUNT 0
#endif

#include "host/host.h"

namespace tesseline::bench {

// ---- Recorded pictures ---------------------------------------------------------------

struct picture {
    std::string page;    // 4000 bytes
    int row, col;        // the hardware cursor
    bool counted = true; // false: only brings the terminal to the picture before the next
};

// The pictures of a file of frame records (--dump-frames): each the page's
// 4000 bytes, then the cursor's row and column.  Empty when it cannot be read.
std::vector<picture> read_frames(const std::string& path);

// ---- Terminals ----------------------------------------------------------------------

struct terminal_kind {
    const char* name;
    present_style style;
};

// In 256 colours: xterm (rectangle copy, repeats, erases), tmux (ASCII
// repeats, inserts and deletes), a TERM the host does not know.
inline constexpr present_style xterm_style{color_depth::ansi256, false, false, false, true, repeat_glyphs::all, true,
                                           true};
inline constexpr present_style tmux_style{color_depth::ansi256, false, false, false, false, repeat_glyphs::ascii,
                                          false, true};
inline constexpr present_style odd_term_style{color_depth::ansi256, false, false, false, false, repeat_glyphs::none,
                                              false, false};

// ---- Pictures drawn -----------------------------------------------------------------

// The tour's own background on the page as it is: a blue screen with four
// windows of text, each saying text.
void tour_backdrop(const char* text);

// The page as the presenter gets it with the mouse pointer shown at (row,
// col), 1-based: the driver's mouse begun and left so.
std::string page_with_pointer_at(int row, int col);

// ---- Counting -------------------------------------------------------------------------

// Whether instructions can be counted here: valgrind's header was there at
// build time and valgrind is on the path now.
bool can_count();

// This program's own path (for running itself under callgrind).
std::string self_path(const char* argv0);

// The last "totals:" figure of the callgrind output file at path, -1 when
// there is none; case_number gets the n of a dump made at "case n" (-1 when
// it was not one).
double callgrind_totals(const std::string& path, long* case_number = nullptr);

// Runs self --count under callgrind, whose run dumps each of n cases' count
// at "case i" (CALLGRIND_DUMP_STATS_AT), and returns their counts in order
// (-1 for one missing); empty when they could not be counted.  stem names
// the output files in /tmp.
std::vector<double> case_instructions(const std::string& self, std::size_t n, const std::string& stem);

} // namespace tesseline::bench
