// face/face.h -- what the C++ face's files share: UTF-8 text read one
// character at a time as code page 437.
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include <tesseline/face.h>

namespace tesseline::face {

constexpr unsigned char stand_in = '?';

// The next character of utf8 from at (which it moves past the character) as
// a code page 437 code, stand_in where the code page has no glyph for it or
// the bytes are not UTF-8.  ascii tells whether it was an ASCII character:
// only those may give the control codes that printing acts on.
int next_cp437(std::string_view utf8, std::size_t& at, bool& ascii);

// The C-style calls take 16-bit ints; anything outside is refused.
constexpr bool fits_16_bits(int value) { return value >= -32768 && value <= 32767; }

// Text goes to the C-style print calls in pieces of at most this many bytes
// (the whole-screen printf shows at most 499 a call).  The pieces print as the
// whole text would: each call goes on from the cursor the last one left.
constexpr std::size_t piece_bytes = 256;

// Hands text to print (a call taking a NUL-terminated piece) in pieces, up to
// the first NUL: as code page 437 bytes, or converted from UTF-8, where a
// character other than ASCII whose code the print call would act on
// (acts(code)) becomes the stand-in.  An empty text is handed on as one
// empty piece: the print calls still do their part for it.
template <typename Acts, typename Print>
void print_in_pieces(std::string_view text, bool utf8, Acts acts, Print print)
{
    char piece[piece_bytes + 1];
    std::size_t filled = 0;
    bool printed = false;
    const auto hand_on = [&] {
        piece[filled] = '\0';
        print(static_cast<const char*>(piece));
        filled = 0;
        printed = true;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        // A run of bytes that go as they are (ASCII in UTF-8) is copied whole.
        const std::size_t limit = std::min(text.size() - at, piece_bytes - filled);
        std::size_t run = 0;
        if (utf8)
            while (run < limit && static_cast<unsigned char>(text[at + run] - 1) < 0x7F)
                ++run;
        else
            while (run < limit && text[at + run] != '\0')
                ++run;
        std::memcpy(piece + filled, text.data() + at, run);
        filled += run;
        at += run;
        if (filled == piece_bytes)
            hand_on();
        if (at >= text.size() || text[at] == '\0')
            break;
        if (run < limit) { // a character other than ASCII
            bool ascii = true;
            int code = next_cp437(text, at, ascii);
            if (acts(code))
                code = stand_in;
            piece[filled++] = static_cast<char>(code);
            if (filled == piece_bytes)
                hand_on();
        }
    }
    if (filled > 0 || !printed)
        hand_on();
}

} // namespace tesseline::face
