// tests/host/interrupt_test.cpp -- telling Ctrl-C from a key code 3 among the
// codes read, as the terminal, the web page and key scripts all have it told.
// SPDX-License-Identifier: MIT

#include <string>

#include <gtest/gtest.h>

#include "host/input/input.h"

namespace tesseline {
namespace {

struct interrupt_case {
    const char* what;
    std::string codes;
    bool ctrl_c_as_key;
    bool after_zero; // the code before these was the 0 of a two-code key
    int ends_at;     // the code whose reading ends the program; -1 none
};

TEST(CtrlC, IsAThreeOfItsOwnUnlessItIsAKey)
{
    using namespace std::string_literals;
    const interrupt_case cases[] = {
        {"a 3 alone", "a\x03z", false, false, 1},
        {"a 3 when Ctrl-C is a key", "a\x03z", true, false, -1},
        {"Ctrl-@: 0 then the scan code 3", "\0\x03z"s, false, false, -1},
        {"the scan code 3 of a key begun before", "\x03z", false, true, -1},
        {"a key whose scan code is 0, then a 3 of its own", "\0\0\x03"s, false, false, 2},
        {"Ctrl-@ twice, then Ctrl-C", "\0\x03\0\x03\x03"s, false, false, 4},
    };
    for (const interrupt_case& c : cases) {
        SCOPED_TRACE(c.what);
        const key_stream start{c.ctrl_c_as_key, c.after_zero};
        EXPECT_EQ(holds_interrupt(start, c.codes), c.ends_at >= 0);
        key_stream keys = start;
        int ended = -1;
        for (std::size_t i = 0; i < c.codes.size() && ended < 0; ++i)
            if (ends_program(keys, static_cast<unsigned char>(c.codes[i])))
                ended = static_cast<int>(i);
        EXPECT_EQ(ended, c.ends_at);
    }
}

TEST(CtrlC, TheQueueIsReadOnFromWhereTheTakenCodesStand)
{
    key_stream keys;
    EXPECT_FALSE(ends_program(keys, 0));
    // The queue's first code is the scan code of the 0 taken.
    EXPECT_FALSE(holds_interrupt(keys, "\x03"));
    EXPECT_TRUE(keys.scan_code_next) << "a look at the queue takes nothing";
    EXPECT_FALSE(ends_program(keys, 3));
    EXPECT_TRUE(holds_interrupt(keys, "\x03"));
}

} // namespace
} // namespace tesseline
