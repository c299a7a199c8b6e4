// tests/screen/save_restore_test.cpp -- copying screen rectangles to buffers
// and back, and the plain byte copy.
// SPDX-License-Identifier: MIT

#include <cstring>
#include <vector>

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

#include "screen/screen.h"
#include "tests/support/fixture.h"

namespace tesseline {
namespace {

using testing::fill_pattern;
using testing::machine_test;
using testing::page_bytes_now;

using SaveRestore = machine_test;

TEST_F(SaveRestore, WholePageRoundTrip)
{
    fill_pattern(3);
    const std::string before = page_bytes_now();
    // The whole page is 25 rows of 80 cells at two bytes each, 4000 bytes.
    std::vector<std::uint8_t> buffer(4000);
    save_restore(1, 1, 25, 80, buffer.data(), 0);
    EXPECT_EQ(std::memcmp(buffer.data(), before.data(), 4000), 0) << "saved in display order";
    // The page is cleared between save and restore; without this the final comparison would pass
    // even if the restore did nothing.
    reset_screen();
    save_restore(1, 1, 25, 80, buffer.data(), 1);
    EXPECT_EQ(page_bytes_now(), before);
}

TEST_F(SaveRestore, OneCellIsTwoBytes)
{
    fill_pattern(4);
    // The spare bytes hold a marker value, so that a copy running past the two bytes of the cell
    // shows up at index 2.
    std::vector<std::uint8_t> buffer(8, 0xEE);
    save_restore(5, 10, 5, 10, buffer.data(), 0);
    EXPECT_EQ(buffer[0], testing::char_at(5, 10));
    EXPECT_EQ(buffer[1], testing::attr_at(5, 10));
    EXPECT_EQ(buffer[2], 0xEE);
}

TEST_F(SaveRestore, AnyNonZeroDirectionRestores)
{
    for (const std::int16_t direction : {1, 2, -1}) {
        SCOPED_TRACE(direction);
        // Clearing on each pass removes the Q restored by the previous direction, which would
        // otherwise let a pass that copied nothing succeed.
        reset_screen();
        std::uint8_t cell[2] = {'Q', 0x5A};
        save_restore(2, 2, 2, 2, cell, direction);
        EXPECT_EQ(testing::char_at(2, 2), 'Q');
        EXPECT_EQ(testing::attr_at(2, 2), 0x5A);
    }
}

TEST_F(SaveRestore, MovesARectangleUnchangedAndTouchesNothingElse)
{
    fill_pattern(5);
    // Two rows of four cells at two bytes each make 16 bytes, stored row after row with no gaps.
    std::vector<std::uint8_t> buffer(2 * 4 * 2);
    save_restore(3, 3, 4, 6, buffer.data(), 0);
    const std::string before = page_bytes_now();
    save_restore(10, 20, 11, 23, buffer.data(), 1);
    const std::string after = page_bytes_now();
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            const int at = (row - 1) * 160 + (col - 1) * 2;
            const bool target = row >= 10 && row <= 11 && col >= 20 && col <= 23;
            if (target) {
                // The target's top left, (10, 20), came from (3, 3), which is row 2 and column 2
                // counted from 0. Target cell (11, 23) is thus compared with offset 3 * 160 + 5 *
                // 2 = 490, the old place of (4, 6).
                const int from = (row - 10 + 2) * 160 + (col - 20 + 2) * 2;
                ASSERT_EQ(after.substr(at, 2), before.substr(from, 2)) << row << "," << col;
            } else {
                ASSERT_EQ(after.substr(at, 2), before.substr(at, 2)) << row << "," << col;
            }
        }
}

TEST_F(SaveRestore, InvertedRectangleCopiesNothingAndAsksNoMode)
{
    // In mode 7 any request for the display segment sets mono_display to 1, so the flag staying 0
    // reveals whether a row was attempted. The first call has its rows inverted and the second its
    // columns.
    set_video_mode(7);
    std::vector<std::uint8_t> buffer(400, 0xEE);
    save_restore(6, 1, 5, 80, buffer.data(), 0);
    save_restore(5, 10, 6, 9, buffer.data(), 0);
    EXPECT_EQ(mono_display, 0) << "no row was copied, so the mode was never asked";
    for (const std::uint8_t byte : buffer)
        ASSERT_EQ(byte, 0xEE);
}

TEST_F(SaveRestore, EveryRowAsksTheModeAfresh)
{
    trace_video(true);
    std::vector<std::uint8_t> buffer(4000);
    save_restore(3, 1, 7, 80, buffer.data(), 0);
    int asks = 0;
    // Function 0x0F reads the video mode. Rows 3 to 7 are five rows, so five such calls are
    // expected; asking once for the whole rectangle would give one.
    for (int i = 0; i < video_trace_length(); ++i)
        asks += video_trace_entry(i).function == 0x0F;
    EXPECT_EQ(asks, 5);
}

TEST_F(SaveRestore, BytesOutsideThePageAreNotCopied)
{
    fill_pattern(6);
    // Rows 24 to 27: the last two lie below the page.  A save leaves their
    // buffer bytes alone; a restore writes nothing beyond the page.
    std::vector<std::uint8_t> buffer(4 * 80 * 2, 0xEE);
    save_restore(24, 1, 27, 80, buffer.data(), 0);
    // Rows 24 and 25 start at byte 23 * 160 = 3680 of the page and fill the first 320 bytes of the
    // buffer. The 320 after them belong to rows 26 and 27 and keep their marker.
    EXPECT_EQ(std::memcmp(buffer.data(), video_page() + 23 * 160, 320), 0);
    for (std::size_t i = 320; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xEE) << i;
    std::vector<std::uint8_t> fill(4 * 80 * 2, 'z');
    save_restore(24, 1, 27, 80, fill.data(), 1);
    EXPECT_EQ(testing::char_at(25, 80), 'z');
    // Above the page: row 0 lies at negative offsets, which wrap past 64K.
    std::vector<std::uint8_t> top(2 * 80 * 2, 0xEE);
    save_restore(0, 1, 1, 80, top.data(), 0);
    for (int i = 0; i < 160; ++i)
        ASSERT_EQ(top[i], 0xEE) << i;
    // The skipped row still takes up its 160 bytes in the buffer, so row 1 lands after them and
    // not at the start.
    EXPECT_EQ(std::memcmp(top.data() + 160, video_page(), 160), 0);
}

TEST_F(SaveRestore, FarRectanglesTouchNoBufferByteBeyondTheirSize)
{
    // Rectangles whose rows or columns do not fit in 16 bits, and inverted
    // ones whose width would wrap to a positive number: each call ends, and
    // neither direction touches a byte past rows x cols x 2.
    struct case_ {
        std::int16_t top, left, bottom, right;
    };
    const case_ cases[] = {
        {1, 1, 32767, 1},      {-32768, 1, 32767, 1}, {1, 1, 1, -32000},   {1, 32767, 1, -32768},
        {32767, 1, -32768, 1}, {1, -32768, 1, 32767}, {25, 80, 25, 32767}, {-32768, 80, -32760, 80},
    };
    constexpr std::size_t guard = 64;
    for (const case_& k : cases) {
        for (const std::int16_t direction : {0, 1}) {
            SCOPED_TRACE(::testing::Message()
                         << k.top << "," << k.left << "," << k.bottom << "," << k.right << " direction " << direction);
            const long rows = k.bottom < k.top ? 0 : long{k.bottom} - k.top + 1;
            const long cols = k.right < k.left ? 0 : long{k.right} - k.left + 1;
            const auto size = static_cast<std::size_t>(rows * cols * 2);
            std::vector<std::uint8_t> buffer(size + guard, 0xEE);
            fill_pattern(7);
            const std::string before = page_bytes_now();
            save_restore(k.top, k.left, k.bottom, k.right, buffer.data(), direction);
            for (std::size_t i = size; i < buffer.size(); ++i)
                ASSERT_EQ(buffer[i], 0xEE) << "byte " << i - size << " past the buffer";
            if (size == 0) {
                EXPECT_EQ(page_bytes_now(), before) << "an inverted rectangle copies nothing";
            }
        }
    }
}

TEST_F(SaveRestore, CopyBytesForwardsAndNothingForZeroOrLess)
{
    const std::uint8_t source[4] = {1, 2, 3, 4};
    std::uint8_t destination[4] = {9, 9, 9, 9};
    // Zero and a negative count are both tried before the first check, which fails if either
    // copied anything. The later count of 3 must leave the fourth byte at 9.
    copy_bytes(source, destination, 0);
    copy_bytes(source, destination, -3);
    EXPECT_EQ(destination[0], 9);
    copy_bytes(source, destination, 3);
    EXPECT_EQ(destination[0], 1);
    EXPECT_EQ(destination[2], 3);
    EXPECT_EQ(destination[3], 9);
}

TEST_F(SaveRestore, OverlappingCopiesGoForwardsByteByByte)
{
    // A buffer inside the page itself: the rectangle's copy meets its own
    // bytes.  Forwards, one byte at a time, a destination starting inside its
    // source repeats the first bytes; one starting before it is a plain shift.
    std::uint8_t* page = video_page();
    for (int i = 0; i < 12; ++i)
        page[i] = static_cast<std::uint8_t>('a' + i);
    save_restore(1, 2, 1, 5, page, 1); // page bytes 0-7 onto bytes 2-9
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(page), 12), "abababababkl");
    for (int i = 0; i < 12; ++i)
        page[i] = static_cast<std::uint8_t>('a' + i);
    save_restore(1, 2, 1, 5, page, 0); // page bytes 2-9 into bytes 0-7
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(page), 12), "cdefghijijkl");

    std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    copy_bytes(bytes, bytes + 2, 4);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 6), (std::vector<int>{1, 2, 1, 2, 1, 2}));
    const std::uint8_t fresh[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(bytes, fresh, 6);
    copy_bytes(bytes + 2, bytes, 4);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 6), (std::vector<int>{3, 4, 5, 6, 5, 6}));
}

} // namespace
} // namespace tesseline
