// face/face.h -- what the C++ face's files share: UTF-8 text read one
// character at a time as code page 437, and text written into cells without
// moving the cursor.
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include <tesseline/face.h>
#include <tesseline/screen.h>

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

// The attribute of fg on bg, as color() makes it.
constexpr std::int16_t attribute_of(colour fg, colour bg)
{
    return static_cast<std::int16_t>(static_cast<int>(bg) * 16 + static_cast<int>(fg));
}

// Writes codes at row of the screen from column col on in attribute, one cell
// each, those that fall in columns from_col to to_col of a row 1 to 25 and
// no others; next(code) gives the next code, false at the end.  The cursor
// and current_color are put back, so nothing moves or scrolls: the cells are
// written with place, which never scrolls, one after another from the first
// column shown.  Nothing is written at all for a row off the screen.
template <typename Next>
void write_codes(int row, int col, int from_col, int to_col, std::int16_t attribute, Next next)
{
    if (row < 1 || row > 25 || from_col > to_col)
        return;
    int cursor_row = 0, cursor_col = 0;
    read_cursor(cursor_row, cursor_col);
    const std::int16_t caller = current_color;
    current_color = attribute;
    bool placed = false;
    int code = 0;
    for (int c = col; c <= to_col && next(code); ++c) {
        if (c < from_col)
            continue;
        if (!placed) {
            locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(c));
            placed = true;
        }
        place(static_cast<std::int16_t>(code));
    }
    current_color = caller;
    if (placed)
        locate(static_cast<std::int16_t>(cursor_row + 1), static_cast<std::int16_t>(cursor_col + 1));
}

// The code-giver write_codes takes for text up to its first NUL: its bytes as
// they are, or its UTF-8 characters in code page 437.
struct text_codes {
    std::string_view text;
    bool utf8;
    std::size_t at = 0;
    bool operator()(int& code)
    {
        if (at >= text.size() || text[at] == '\0')
            return false;
        if (!utf8) {
            code = static_cast<unsigned char>(text[at++]);
            return true;
        }
        bool ascii = false;
        code = next_cp437(text, at, ascii);
        return true;
    }
};

} // namespace tesseline::face
