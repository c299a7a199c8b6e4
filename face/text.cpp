// face/text.cpp -- UTF-8 text in code page 437: each character's glyph, or a
// stand-in where the code page has none.
// SPDX-License-Identifier: MIT

#include "face/face.h"
#include "sys/sys.h"

namespace tesseline::face {

// Typographic characters that have no glyph but a plain one close enough.
static int near_glyph(std::uint32_t code_point)
{
    switch (code_point) {
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: return '\'';
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: return '"';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return '-';
    default: return stand_in;
    }
}

int next_cp437(std::string_view utf8, std::size_t& at, bool& ascii)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(at++);
    ascii = lead < 0x80;
    if (ascii)
        return lead;
    // The well-formed sequences: the lead byte gives the length and the range
    // of the second byte (no overlong forms, no surrogates, nothing past
    // U+10FFFF); the others are 80h-BFh.  A sequence broken off counts as one
    // character, a stand-in, and the byte that broke it begins the next.
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    std::uint32_t code_point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return stand_in;
    }
    for (int i = 1; i < length; ++i) {
        if (at >= utf8.size() || byte(at) < low || byte(at) > high)
            return stand_in;
        code_point = code_point << 6 | (byte(at++) & 0x3Fu);
        low = 0x80;
        high = 0xBF;
    }
    const int code = cp437_from_code_point(code_point);
    return code >= 0 ? code : near_glyph(code_point);
}

std::string to_cp437(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size());
    bool ascii = false;
    for (std::size_t at = 0; at < utf8.size();)
        text += static_cast<char>(next_cp437(utf8, at, ascii));
    return text;
}

} // namespace tesseline::face
