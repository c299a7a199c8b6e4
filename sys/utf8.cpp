// sys/utf8.cpp -- the one UTF-8 reader: a character's bytes checked strictly
// (no overlong forms, no surrogates, nothing past U+10FFFF) and its code point.
// SPDX-License-Identifier: MIT

#include "sys/sys.h"

namespace tesseline {

int utf8_decode(const char* s, std::size_t n, char32_t& code)
{
    if (n == 0)
        return 0;
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // The lead byte gives the length and the range of the second byte: that
    // range is where the overlong forms (E0, F0), the surrogates (ED) and the
    // code points past U+10FFFF (F4) are kept out.  C0, C1 and F5-FF can only
    // begin such forms; 80h-BFh begin nothing.  Every later byte is 80h-BFh.
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= n)
            return 0;
        const auto next = static_cast<unsigned char>(s[i]);
        if (next < low || next > high)
            return -i; // broken off: the byte at i may begin the next character
        value = value << 6 | (next & 0x3Fu);
        low = 0x80;
        high = 0xBF;
    }
    code = value;
    return length;
}

} // namespace tesseline
