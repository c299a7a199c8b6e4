// tests/sys/utf8_test.cpp -- the strict UTF-8 reader: well-formed characters
// at the edges of each length, every kind of malformed bytes, and characters
// cut off at the end of what has come.
// SPDX-License-Identifier: MIT

#include <string>

#include <gtest/gtest.h>

#include "sys/sys.h"

namespace tesseline {
namespace {

// Turns bytes into two-digit hex, each followed by a space, so that a failing case can be read in
// the trace: "\xc3\xa9" gives "C3 A9 ".
std::string printable(const std::string& bytes)
{
    std::string out;
    // Taken as unsigned: where char is signed, 0xC3 would be negative, widen to FFFFFFC3 and be
    // cut to "FFF" by the small buffer.
    for (const unsigned char b : bytes) {
        // Two digits, the space and the closing NUL fill it exactly.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", b);
        out += hex;
    }
    return out;
}

// Lies among the surrogates, which are no characters, so a right decode can't produce it and a
// value still equal to it was not written.
constexpr char32_t untouched = 0xDEAD;

TEST(Utf8Decode, StrictAboutEveryKindOfBytes)
{
    struct decode_case {
        const char* what;
        // A std::string, as some cases hold a NUL; those give their length outright, since a bare
        // literal would end there.
        std::string bytes;
        // Above 0, the length of the character read; 0, nothing to read yet or more bytes needed;
        // below 0, minus the number of malformed bytes to pass over. F0 9F 98 C3 A9 gives -3: the
        // C3 that breaks the character is left to start the next one.
        int result;
        char32_t code; // untouched unless the result is a length
    };
    // Literals such as "\xc3" "A" are in two pieces because A is a hex digit and would be taken
    // into the escape.
    const decode_case cases[] = {
        // Well-formed, at the edges of each length; what follows is not taken.
        {"nothing at all", "", 0, untouched},
        {"NUL is a character", std::string(1, '\0'), 1, 0},
        {"ASCII, not the byte after", "Ab", 1, 'A'},
        {"last one-byte", "\x7f", 1, 0x7F},
        {"first two-byte", "\xc2\x80", 2, 0x80},
        {"a two-byte, not the byte after", "\xc3\xa9z", 2, 0xE9},
        {"last two-byte", "\xdf\xbf", 2, 0x7FF},
        {"first three-byte", "\xe0\xa0\x80", 3, 0x800},
        {"last before the surrogates", "\xed\x9f\xbf", 3, 0xD7FF},
        {"first after the surrogates", "\xee\x80\x80", 3, 0xE000},
        {"last three-byte", "\xef\xbf\xbf", 3, 0xFFFF},
        {"first four-byte", "\xf0\x90\x80\x80", 4, 0x10000},
        {"last code point", "\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
        // Bytes that begin no character.
        {"a continuation byte alone", "\x80\x80", -1, untouched},
        {"the last continuation byte alone", "\xbf", -1, untouched},
        {"overlong two-byte slash", "\xc0\xaf", -1, untouched},
        {"overlong two-byte, C1", "\xc1\xbf", -1, untouched},
        {"C0 even when cut off", "\xc0", -1, untouched},
        {"lead past U+10FFFF", "\xf5\x80\x80\x80", -1, untouched},
        {"F8, FE and FF lead nothing", "\xf8\x88\x80\x80\x80", -1, untouched},
        {"FF", "\xff", -1, untouched},
        // Starts that the byte after breaks: that byte is not taken.
        {"overlong three-byte slash", "\xe0\x80\xaf", -1, untouched},
        {"overlong three-byte, the highest", "\xe0\x9f\xbf", -1, untouched},
        {"overlong four-byte slash", "\xf0\x80\x80\xaf", -1, untouched},
        {"overlong four-byte, the highest", "\xf0\x8f\xbf\xbf", -1, untouched},
        {"the first surrogate", "\xed\xa0\x80", -1, untouched},
        {"the last surrogate", "\xed\xbf\xbf", -1, untouched},
        {"just past U+10FFFF", "\xf4\x90\x80\x80", -1, untouched},
        {"a surrogate cut off is already wrong", "\xed\xa0", -1, untouched},
        {"past U+10FFFF cut off is already wrong", "\xf4\x90", -1, untouched},
        {"two-byte broken by ASCII",
         "\xc3"
         "A",
         -1, untouched},
        {"two-byte broken by a lead", "\xc3\xc3\xa9", -1, untouched},
        {"three-byte broken at its third",
         "\xe2\x94"
         "A",
         -2, untouched},
        {"four-byte broken at its third",
         "\xf0\x9f"
         "A",
         -2, untouched},
        {"four-byte broken at its fourth", "\xf0\x9f\x98\xc3\xa9", -3, untouched},
        {"broken by NUL", std::string("\xe2\x94\0", 3), -2, untouched},
        // Cut off at the end: more may come.
        {"two-byte lead alone", "\xc3", 0, untouched},
        {"three-byte lead alone", "\xe2", 0, untouched},
        {"three-byte, two of three", "\xe2\x94", 0, untouched},
        {"four-byte lead alone", "\xf0", 0, untouched},
        {"four-byte, three of four", "\xf0\x9f\x98", 0, untouched},
        {"the last code point, three of four", "\xf4\x8f\xbf", 0, untouched},
    };
    for (const decode_case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + printable(c.bytes));
        // Set anew for each case, so that a result of 0 or below is also checked to leave the
        // output alone.
        char32_t code = untouched;
        EXPECT_EQ(utf8_decode(c.bytes.data(), c.bytes.size(), code), c.result);
        EXPECT_EQ(static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(c.code));
    }
}

// Every code point but the surrogates, encoded, reads back whole as itself;
// each shorter start of it is cut off.
TEST(Utf8Decode, EveryCodePointReadsBack)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates have no UTF-8 form; the table above expects their three-byte patterns to be
        // refused.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        char bytes[4];
        int length = 0;
        if (c < 0x80) {
            bytes[length++] = static_cast<char>(c);
        } else if (c < 0x800) {
            // The shift binds before the |. U+00E9: E9 >> 6 is 3, giving C3; its low six bits are
            // 29, giving A9.
            bytes[length++] = static_cast<char>(0xC0 | c >> 6);
            bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+2554: the top four bits are 2, giving E2; the next six are 15 and the last six 14,
            // giving 95 and 94.
            bytes[length++] = static_cast<char>(0xE0 | c >> 12);
            bytes[length++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // The shift leaves at most 4, for U+10FFFF, so the lead runs from F0 to F4.
            bytes[length++] = static_cast<char>(0xF0 | c >> 18);
            bytes[length++] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        // An integer copy for the messages, since C++20 no longer lets a char32_t be streamed to a
        // narrow stream.
        const auto shown = static_cast<std::uint32_t>(c);
        char32_t code = untouched;
        // ASSERT rather than EXPECT: a broken decoder stops at its first bad code point instead of
        // reporting over a million.
        ASSERT_EQ(utf8_decode(bytes, static_cast<std::size_t>(length), code), length) << std::hex << shown;
        ASSERT_EQ(static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(c)) << std::hex << shown;
        // For E2 95 94 this tries E2, then E2 95. One-byte characters have no shorter start, so
        // the loop does not run for them.
        for (int cut = 1; cut < length; ++cut)
            ASSERT_EQ(utf8_decode(bytes, static_cast<std::size_t>(cut), code), 0)
                << std::hex << shown << " cut " << cut;
    }
}

} // namespace
} // namespace tesseline
