// face/screen.cpp -- the whole screen and the keys in the face's terms: named
// colours, UTF-8 text, and each key read as one value.
// SPDX-License-Identifier: MIT

#include "face/face.h"

namespace tesseline::face {

// ---- The whole screen ---------------------------------------------------------------

void set_colour(colour fg, colour bg) { color(static_cast<std::int16_t>(fg), static_cast<std::int16_t>(bg)); }

void clear_screen() { cls(); }

// The codes printf acts on: backspace, tab, line feed, form feed, carriage return.
static bool acts_on_screen(int code) { return code == 8 || code == 9 || code == 10 || code == 12 || code == 13; }

static bool print_text_at(int row, int col, std::string_view text, bool utf8)
{
    if (!fits_16_bits(row) || !fits_16_bits(col))
        return false;
    locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
    print_in_pieces(text, utf8, acts_on_screen, [](const char* piece) { tesseline::printf("%s", piece); });
    return true;
}

bool print_at(int row, int col, std::string_view utf8) { return print_text_at(row, col, utf8, true); }

bool print_at(int row, int col, cp437_text text) { return print_text_at(row, col, text.bytes, false); }

// ---- Keys ---------------------------------------------------------------------------

// A key without a character comes from the key read as 0 and then its scan
// code, which is there at once.
int next_key()
{
    const int first = read_key();
    return first != 0 ? first : read_key() * 256;
}

int next_key_within(int milliseconds)
{
    const int first = read_key_within(milliseconds);
    if (first < 0)
        return key_none;
    return first != 0 ? first : read_key() * 256;
}

} // namespace tesseline::face
