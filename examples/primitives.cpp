// examples/primitives.cpp -- a sample that draws with the whole-screen
// primitives and prints the page as text on standard output.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <string>

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

namespace {

// The glyphs the sample draws, as UTF-8; other codes as themselves.
std::string glyph(std::uint8_t code)
{
    switch (code) {
    case 0xC9: return "╔";
    case 0xCD: return "═";
    case 0xBB: return "╗";
    case 0xBA: return "║";
    case 0xBC: return "╝";
    case 0xC8: return "╚";
    case 0xDA: return "┌";
    case 0xC4: return "─";
    case 0xBF: return "┐";
    case 0xB3: return "│";
    case 0xD9: return "┘";
    case 0xC0: return "└";
    case 0xB1: return "▒";
    case 0xDB: return "█";
    default: return code >= 0x20 && code < 0x7F ? std::string(1, static_cast<char>(code)) : "?";
    }
}

} // namespace

int main()
{
    using namespace tesseline;
    color(15, 1);
    window(3, 10, 20, 70);
    locate(5, 14);
    tesseline::printf("TESSELINE primitives: %d columns by %d rows", 80, 25);
    color(14, 0);
    minor_box(8, 14, 16, 40);
    locate(10, 16);
    h_bar(20, 0xB1);
    locate(11, 16);
    v_bar(4, 0xDB);
    color(7, 0);
    box(8, 44, 16, 66);
    scroll(9, 45, 15, 65, 0, 0);
    locate(12, 48);
    tesseline::printf("boxes, bars, print");
    const std::uint8_t* page = video_page();
    for (int row = 0; row < screen_rows; ++row) {
        std::string line;
        for (int col = 0; col < screen_cols; ++col)
            line += glyph(page[row * 160 + col * 2]);
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
