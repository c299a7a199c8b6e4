// tests/demo/tour_run.h -- running tesseline-demo headless from a test: a key
// script in, the page records of its key reads out, and cells read from them.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "tests/support/headless.h"

namespace tesseline::testing {

using tour_result = headless_result;

// Runs the tour headless with the key script given as --keys (escapes and all)
// and any further options; no terminal is touched.
inline tour_result run_tour(const std::string& keys, const std::vector<std::string>& options = {},
                            bool with_frames = false)
{
    return run_headless(TESSELINE_DEMO, keys, options, with_frames);
}

// The 39 keys of a whole tour: the answer to the monitor question, then 38 more.
inline std::string tour_keys(char answer) { return std::string(1, answer) + std::string(38, 'x'); }

// The key reads of a whole tour, counted from 1: the record written just before
// key read n is records[n - 1]; records[39] is the final one.
namespace key_read {
constexpr int question = 1;
constexpr int title = 2;
constexpr int introduction = 3;
// Pages 13 down to 2 are reads 4 to 15; page 1's 23 reads are 16 to 38; page 0 is 39.
constexpr int page(int n) { return n >= 2 ? 17 - n : n == 1 ? 16 : 39; }
constexpr int walkthrough_first = 17; // window one's prompt
constexpr int farewell = 38;
constexpr int final_record = 40;
} // namespace key_read

} // namespace tesseline::testing
