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
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032: return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033: return '"';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212: return '-';
    default: return stand_in;
    }
}

int next_cp437(std::string_view utf8, std::size_t& at, bool& ascii)
{
    ascii = static_cast<unsigned char>(utf8[at]) < 0x80;
    char32_t code_point = 0;
    const int length = utf8_decode(utf8.data() + at, utf8.size() - at, code_point);
    if (length <= 0) {
        // Not UTF-8: a byte that begins no character, or a character broken
        // off, counts as one character, a stand-in, and the byte that broke it
        // begins the next; one broken off by the end of the text takes the rest.
        at = length < 0 ? at + static_cast<std::size_t>(-length) : utf8.size();
        return stand_in;
    }
    at += static_cast<std::size_t>(length);
    if (ascii)
        return static_cast<int>(code_point);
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
