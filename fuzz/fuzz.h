// fuzz/fuzz.h -- what the fuzzers share: reading values out of the input, and
// the check that stops a run with a message when a property fails.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tesseline::fuzzing {

// A property that must hold: when it does not, the message goes to standard
// error and the run stops, so libFuzzer keeps the input as a finding.
[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "property failed: %s\n", what.c_str());
    std::abort();
}

// For a message that costs nothing to make; where it must be built, test
// first and call fail.
inline void check(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

// The input, read front to back; past its end every read gives 0.
struct input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::int16_t raw16()
    {
        const std::uint8_t low = byte();
        return static_cast<std::int16_t>(low | byte() << 8);
    }
    // A 16-bit argument: most often a small number (0 to 81, the screen's
    // sizes and one past them), often one of the extremes, else any value.
    std::int16_t value()
    {
        static const std::int16_t extremes[] = {-32768, -32767, -256, -1,  0,   1,   2,   24,    25,   26,
                                                79,     80,     81,   127, 128, 255, 256, 32766, 32767};
        const std::uint8_t pick = byte();
        if (pick < 0xA0)
            return static_cast<std::int16_t>(pick % 82);
        if (pick < 0xF0)
            return extremes[pick % (sizeof extremes / sizeof extremes[0])];
        return raw16();
    }
    // Up to limit bytes, as a string.
    std::string text(std::size_t limit)
    {
        const std::size_t n = byte() % (limit + 1);
        std::string s;
        for (std::size_t i = 0; i < n && more(); ++i)
            s += static_cast<char>(byte());
        return s;
    }
};

} // namespace tesseline::fuzzing
