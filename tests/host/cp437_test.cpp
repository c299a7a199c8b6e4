// tests/host/cp437_test.cpp -- the code page 437 table against the standard
// mapping, and the plain ASCII rendering.
// SPDX-License-Identifier: MIT

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "host/host.h"

namespace {

using namespace tesseline;

// The code point of one UTF-8 sequence, and its length (0: not one sequence).
char32_t decode_one(const char* s, int& length)
{
    // Read as unsigned bytes, since the comparisons with 0x80 and above would go wrong on a signed
    // char.
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    // Set before any early return, so that a malformed sequence is reported as length 0.
    length = 0;
    if (u[0] < 0x80) {
        // An empty string also counts as no glyph, which makes the caller's length check fail.
        length = u[0] ? 1 : 0;
        return u[0];
    }
    // The lead byte tells how many continuation bytes follow: E2h, for example, two. A byte from
    // 80h to BFh cannot start a sequence and gives -1.
    int extra = u[0] >= 0xF0 ? 3 : u[0] >= 0xE0 ? 2 : u[0] >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0;
    // Shifting the mask drops the length bits of the lead byte: 1Fh, 0Fh or 07h remains for one,
    // two or three further bytes. E2 95 94 gives 2, then 95h, then 2554h as six bits are added at
    // a time.
    char32_t cp = u[0] & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        // The terminating NUL fails this test too, so a sequence cut short is never read past its
        // end.
        if ((u[i] & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (u[i] & 0x3F);
    }
    length = extra + 1;
    return cp;
}

// The graphic glyphs of the control codes, 0x01-0x1F.
const char32_t control_glyphs[31] = {
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC,
    0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Code page 437, 0x80-0xFF.
const char32_t upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Takes a code from 0 to 255; the tables cover 01h-1Fh and 80h-FFh, and the remaining codes are
// handled here.
char32_t expected_code_point(int code)
{
    if (code == 0)
        return U' ';
    // The table starts at code 1, so code 1 is entry 0; code 0 must have been dealt with before
    // this.
    if (code < 0x20)
        return control_glyphs[code - 1];
    // Has to come before the ASCII case, which would otherwise return the DEL control character
    // instead of the house glyph.
    if (code == 0x7F)
        return 0x2302;
    if (code < 0x80)
        return static_cast<char32_t>(code);
    return upper_half[code - 0x80];
}

TEST(Cp437, EveryCodeIsOneUtf8GlyphOfTheStandardMapping)
{
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const char* utf8 = cp437_utf8(static_cast<std::uint8_t>(code));
        int length = 0;
        const char32_t cp = decode_one(utf8, length);
        // Stops here on a malformed glyph, as its code point and length would mean nothing in the
        // checks below.
        ASSERT_GT(length, 0);
        // decode_one looks at the first sequence alone; equal lengths show that nothing follows
        // it.
        EXPECT_EQ(std::strlen(utf8), static_cast<std::size_t>(length)) << "more than one glyph";
        EXPECT_EQ(static_cast<std::uint32_t>(cp), static_cast<std::uint32_t>(expected_code_point(code)));
    }
}

// The reverse lookup is checked against the test's own tables, not against cp437_utf8, so an error
// shared by both directions would still show.
TEST(Cp437, EveryGlyphLeadsBackToItsCode)
{
    for (int code = 1; code < 256; ++code) { // 00h shows the blank of 20h
        SCOPED_TRACE("code " + std::to_string(code));
        EXPECT_EQ(cp437_from_code_point(static_cast<std::uint32_t>(expected_code_point(code))), code);
    }
    // Code point 0 leads to code 0, although that code is drawn as a blank and the space itself
    // leads back to 20h.
    EXPECT_EQ(cp437_from_code_point(0), 0);
    // Code points with no place in the code page must give -1, including 110000h, which lies just
    // past the end of Unicode.
    for (const std::uint32_t none : {0x20ACu, 0x1F600u, 0xFFFDu, 0x110000u})
        EXPECT_EQ(cp437_from_code_point(none), -1) << none;
}

TEST(Cp437, AsciiRenderingIsPrintableAndKeepsBoxShapes)
{
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const char c = cp437_ascii(static_cast<std::uint8_t>(code));
        EXPECT_GE(c, 0x20);
        EXPECT_LE(c, 0x7E);
        // 7Fh is left out: it shows the house glyph and needs a printable substitute.
        if (code >= 0x20 && code < 0x7F) {
            EXPECT_EQ(c, static_cast<char>(code));
        }
    }
    struct case_ {
        std::uint8_t code;
        char ascii;
    };
    // In mixed corners the doubled stroke decides: D5h has a double horizontal line and gives =,
    // while D6h has a double vertical line and gives H. Where both are double, as in C9h, the
    // result is =.
    const case_ cases[] = {
        {0x00, ' '}, {0xFF, ' '}, {0xC4, '-'}, {0xCD, '='}, {0xB3, '|'}, {0xBA, 'H'}, {0xDA, '+'},
        {0xC9, '='}, {0xBC, '='}, {0xC5, '+'}, {0xCE, '='}, {0xB0, '#'}, {0xD6, 'H'}, {0xD5, '='},
        {0xB2, '#'}, {0xDB, '#'}, {0xDF, '#'}, {0x82, 'e'}, {0x8E, 'A'},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE("code " + std::to_string(k.code));
        EXPECT_EQ(cp437_ascii(k.code), k.ascii);
    }
}

// Sorts the substitutes into those for double lines and those for other non-ASCII glyphs, then
// requires that the two sets share no character, so a double frame stays recognisable in plain
// ASCII.
TEST(Cp437, AsciiDoubleLinesHaveStandInsOfTheirOwn)
{
    // The box-drawing codes with a double line in them.
    auto double_line = [](int code) { return (code >= 0xB5 && code <= 0xBE) || (code >= 0xC6 && code <= 0xD8); };
    std::string doubles, others;
    for (int code = 0; code < 256; ++code) {
        const char c = cp437_ascii(static_cast<std::uint8_t>(code));
        if (double_line(code))
            doubles += c;
        else if (code < 0x20 || code >= 0x7F) // the ASCII codes stand for themselves
            others += c;
    }
    // These characters stand for single lines, their corners and the shaded blocks.
    EXPECT_EQ(doubles.find_first_of("#+-|"), std::string::npos) << doubles;
    // This covers the whole rest of the code page: F0h, the three-bar identity sign, may not be
    // shown as =, for example, because double horizontal lines use it.
    for (const char c : doubles)
        EXPECT_EQ(others.find(c), std::string::npos) << "'" << c << "' stands for another glyph too";
}

} // namespace
