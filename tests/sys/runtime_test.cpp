// tests/sys/runtime_test.cpp -- the run-time services: the far byte copy's
// bounds, storage and its failure switch, bounded formatting, the console
// output and the key read from a script.
// SPDX-License-Identifier: MIT

#include <cstring>
#include <string>

#include <tesseline/host.h>
#include <tesseline/screen.h>

#include "sys/sys.h"
#include "tests/support/fixture.h"

namespace tesseline {
namespace {

using testing::attr_at;
using testing::char_at;
using testing::cursor_1based;
using testing::machine_test;

using RunTime = machine_test;

TEST_F(RunTime, FarCopyBetweenProgramAndDisplayMemory)
{
    std::uint8_t buffer[6] = {'a', 1, 'b', 2, 'c', 3};
    far_copy(program_segment, reinterpret_cast<std::uintptr_t>(buffer), colour_segment, 160, 6);
    EXPECT_EQ(char_at(2, 1), 'a');
    EXPECT_EQ(attr_at(2, 3), 3);
    std::uint8_t back[6] = {};
    far_copy(mono_segment, 160, program_segment, reinterpret_cast<std::uintptr_t>(back), 6);
    EXPECT_EQ(std::memcmp(back, buffer, 6), 0);
}

TEST_F(RunTime, FarCopyNeverReachesPastThePage)
{
    std::uint8_t buffer[8];
    std::memset(buffer, 'z', sizeof buffer);
    // 3998 and 3999 are the last cell; 4000 and on are not display memory.
    far_copy(program_segment, reinterpret_cast<std::uintptr_t>(buffer), colour_segment, 3998, 8);
    EXPECT_EQ(char_at(25, 80), 'z');
    std::uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    far_copy(colour_segment, 3998, program_segment, reinterpret_cast<std::uintptr_t>(out), 8);
    EXPECT_EQ(out[0], 'z');
    EXPECT_EQ(out[2], 0xEE) << "bytes beyond the page are left as they were";
    // An unknown segment copies nothing.
    far_copy(0x1234, 0, program_segment, reinterpret_cast<std::uintptr_t>(out), 8);
    EXPECT_EQ(out[3], 0xEE);
}

TEST_F(RunTime, FarCopyIsForwardsByteByByteAndWrapsAt64K)
{
    // Overlapping, destination after source: a forward byte copy repeats
    // the first bytes, as the adapter's memory would see it.
    video_page()[0] = 'a';
    video_page()[1] = 'b';
    far_copy(colour_segment, 0, colour_segment, 2, 8);
    EXPECT_EQ(testing::row_chars(1, 1, 5), "aaaaa");
    EXPECT_EQ(attr_at(1, 5), 'b');
    // An offset just below 64K: its first byte is outside, then it wraps to 0.
    std::uint8_t buffer[3] = {'x', 'y', 'z'};
    far_copy(program_segment, reinterpret_cast<std::uintptr_t>(buffer), colour_segment, 0xFFFF, 3);
    EXPECT_EQ(char_at(1, 1), 'y');
    EXPECT_EQ(attr_at(1, 1), 'z');
}

TEST_F(RunTime, StorageFailsOnTheNthCallOnly)
{
    EXPECT_EQ(allocate(0), nullptr);
    fail_allocation(2);
    void* first = allocate(10);
    void* second = allocate(10);
    void* third = allocate(10);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(live_allocations(), 2);
    release(first);
    release(third);
    release(nullptr);
    EXPECT_EQ(live_allocations(), 0);
}

TEST_F(RunTime, FormattingIsBoundedButCountsEverything)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(format_string(buffer, 5, "%d-%s", 42, "abcdef"), 9);
    EXPECT_STREQ(buffer, "42-a");
    EXPECT_EQ(buffer[5], 'x');
    EXPECT_EQ(format_string(buffer, sizeof buffer, "100%%"), 4);
    EXPECT_STREQ(buffer, "100%");
}

TEST_F(RunTime, ConsoleOutputKeepsTheCellAttributeAndMovesOn)
{
    video_page()[(10 * 80 + 54) * 2 + 1] = 0x1E;
    write_cursor(10, 54);
    EXPECT_EQ(console_out('Y'), 'Y');
    EXPECT_EQ(char_at(11, 55), 'Y');
    EXPECT_EQ(attr_at(11, 55), 0x1E);
    EXPECT_EQ(cursor_1based(), std::make_pair(11, 56));
    console_out('\n'); // carriage return, then line feed
    EXPECT_EQ(cursor_1based(), std::make_pair(12, 1));
    write_cursor(24, 79);
    console_out('z'); // the last cell: the screen moves up
    EXPECT_EQ(char_at(24, 80), 'z');
    EXPECT_EQ(cursor_1based(), std::make_pair(25, 1));
}

TEST_F(RunTime, ConsoleOutputWithTheCursorOffTheScreenWritesNothingThere)
{
    const std::string before = testing::page_bytes_now();
    write_cursor(40, 10);
    console_out('q');
    console_out('\n');
    EXPECT_EQ(testing::page_bytes_now().substr(0, 3840), before.substr(160)) << "the screen moved up one line";
}

TEST_F(RunTime, KeyReadTakesTheScriptByteByByte)
{
    host_options options;
    options.use_terminal = false;
    options.has_key_script = true;
    options.key_script = std::string("a\0H\xff", 4);
    ASSERT_EQ(host_start(options), 0);
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), 0);
    EXPECT_EQ(read_key(), 72);
    EXPECT_EQ(read_key(), 255);
}

TEST(RunTimeDeath, KeyReadWithNoKeyboardEndsTheProgram)
{
    testing::reset_machine();
    EXPECT_EXIT(read_key(), ::testing::ExitedWithCode(1), "no host|keyboard");
}

} // namespace
} // namespace tesseline
