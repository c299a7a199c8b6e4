// tests/tools/capture_check.cpp -- checks what a terminal shows against a page:
// reads the text of `tmux capture-pane -e -p -N` (glyphs and SGR colours) and
// compares it, cell for cell, with a 4002-byte page record.  For the tests.
// SPDX-License-Identifier: MIT
//
//   capture_check RECORD-FILE CAPTURE-FILE COLUMNS ROWS [top-left] [ascii]
// The last record of RECORD-FILE is the page.  The 80 x 25 picture must stand
// centred in the pane (the odd column and row to the right and below), or at
// its top left when asked; a pane of 20 to 24 rows shows as many of the
// page's rows, the top ones or, while the record's cursor is on a row below
// them, the lowest.  Everything around the picture is blank in black.  With
// ascii the glyphs are the plain ASCII rendering's: ASCII as itself, single
// box lines as + - |, double ones as = and H, anything else not checked.
// Exit 0 when all agree, 1 with the first differences listed, 2 on bad input.
//
// The code page and the colours are written out here on their own, sharing
// nothing with the presenter, so that the check is a second opinion.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Code page 437's glyphs: 0x00 a blank, 0x7F the house, 0xFF a no-break space.
const char32_t code_page[256] = {
    U' ', U'☺', U'☻',  U'♥',      U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼', U'►', U'◄',
    U'↕', U'‼', U'¶',  U'§',      U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼', U' ', U'!', U'"', U'#',
    U'$', U'%', U'&',  U'\'',     U'(', U')', U'*', U'+', U',', U'-', U'.', U'/', U'0', U'1', U'2', U'3', U'4', U'5',
    U'6', U'7', U'8',  U'9',      U':', U';', U'<', U'=', U'>', U'?', U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G',
    U'H', U'I', U'J',  U'K',      U'L', U'M', U'N', U'O', U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y',
    U'Z', U'[', U'\\', U']',      U'^', U'_', U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k',
    U'l', U'm', U'n',  U'o',      U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}',
    U'~', U'⌂', U'Ç',  U'ü',      U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ',  U'ô',      U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ', U'á', U'í',
    U'ó', U'ú', U'ñ',  U'Ñ',      U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│',
    U'┤', U'╡', U'╢',  U'╖',      U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├', U'─', U'┼',
    U'╞', U'╟', U'╚',  U'╔',      U'╩', U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫',
    U'╪', U'┘', U'┌',  U'█',      U'▄', U'▌', U'▐', U'▀', U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ',
    U'Ω', U'δ', U'∞',  U'φ',      U'ε', U'∩', U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√',
    U'ⁿ', U'²', U'■',  U'\u00A0',
};

// The text adapter's sixteen colours as 24-bit values.
const std::uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// ANSI colour n (0-7) is adapter colour ansi_to_adapter[n]: their orders of
// red, green and blue differ.
const int ansi_to_adapter[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The colour the terminal's default stands for: light grey on black.
constexpr int default_fg = 7;
constexpr int default_bg = 0;

struct pen {
    int fg = -1, bg = -1; // adapter colours 0-15, -1 the default
    bool blink = false, bold = false, reverse = false;
};

struct cell {
    char32_t glyph = U' ';
    int fg = default_fg, bg = default_bg;
    bool blink = false;
    bool bg_given = false; // the background was set, not the terminal's default
};

int from_rgb(std::uint32_t rgb)
{
    for (int i = 0; i < 16; ++i)
        if (palette[i] == rgb)
            return i;
    return 100 + static_cast<int>(rgb & 0xFF); // no adapter colour: cannot match
}

// The 256-colour index as an adapter colour (only the 16 and the cube's exact
// matches can be one).
int from_index(int n)
{
    if (n < 8)
        return ansi_to_adapter[n];
    if (n < 16)
        return 8 + ansi_to_adapter[n - 8];
    if (n < 232) {
        static const int level[6] = {0, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
        n -= 16;
        return from_rgb(static_cast<std::uint32_t>(level[n / 36] << 16 | level[n / 6 % 6] << 8 | level[n % 6]));
    }
    const int grey = 8 + (n - 232) * 10;
    return from_rgb(static_cast<std::uint32_t>(grey << 16 | grey << 8 | grey));
}

void apply_sgr(pen& p, const std::vector<int>& params)
{
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int v = params[i];
        if (v == 0)
            p = pen{};
        else if (v == 1)
            p.bold = true;
        else if (v == 22)
            p.bold = false;
        else if (v == 5 || v == 6)
            p.blink = true;
        else if (v == 25)
            p.blink = false;
        else if (v == 7)
            p.reverse = true;
        else if (v == 27)
            p.reverse = false;
        else if (v >= 30 && v <= 37)
            p.fg = ansi_to_adapter[v - 30];
        else if (v == 39)
            p.fg = -1;
        else if (v >= 40 && v <= 47)
            p.bg = ansi_to_adapter[v - 40];
        else if (v == 49)
            p.bg = -1;
        else if (v >= 90 && v <= 97)
            p.fg = 8 + ansi_to_adapter[v - 90];
        else if (v >= 100 && v <= 107)
            p.bg = 8 + ansi_to_adapter[v - 100];
        else if ((v == 38 || v == 48) && i + 1 < params.size()) {
            int colour = -1;
            if (params[i + 1] == 5 && i + 2 < params.size()) {
                colour = from_index(params[i + 2]);
                i += 2;
            } else if (params[i + 1] == 2 && i + 4 < params.size()) {
                colour = from_rgb(static_cast<std::uint32_t>(params[i + 2] << 16 | params[i + 3] << 8 | params[i + 4]));
                i += 4;
            }
            (v == 38 ? p.fg : p.bg) = colour;
        }
    }
}

cell shown(char32_t glyph, const pen& p)
{
    cell c;
    c.glyph = glyph;
    int fg = p.fg < 0 ? default_fg : p.fg;
    int bg = p.bg < 0 ? default_bg : p.bg;
    if (p.bold && fg < 8)
        fg += 8; // bold as bright, the way some terminals draw it
    if (p.reverse)
        std::swap(fg, bg);
    c.fg = fg;
    c.bg = bg;
    c.blink = p.blink;
    c.bg_given = p.reverse ? p.fg >= 0 : p.bg >= 0;
    return c;
}

// The pane's cells from the capture; the SGR state runs on across lines.
std::vector<std::vector<cell>> parse_capture(const std::string& text, int cols, int rows)
{
    std::vector<std::vector<cell>> grid(static_cast<std::size_t>(rows),
                                        std::vector<cell>(static_cast<std::size_t>(cols)));
    pen p;
    int row = 0, col = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            ++row;
            col = 0;
            ++i;
            continue;
        }
        if (b == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t j = i + 2;
            std::vector<int> params(1, 0);
            while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';' || text[j] == ':')) {
                if (text[j] == ';' || text[j] == ':')
                    params.push_back(0);
                else
                    params.back() = params.back() * 10 + (text[j] - '0');
                ++j;
            }
            if (j < text.size() && text[j] == 'm')
                apply_sgr(p, params);
            i = j + 1;
            continue;
        }
        char32_t glyph = b;
        int length = 1;
        if (b >= 0xF0) {
            glyph = b & 0x07;
            length = 4;
        } else if (b >= 0xE0) {
            glyph = b & 0x0F;
            length = 3;
        } else if (b >= 0xC0) {
            glyph = b & 0x1F;
            length = 2;
        }
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
            glyph = glyph << 6 | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (row < rows && col < cols)
            grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = shown(glyph, p);
        ++col;
    }
    return grid;
}

std::string utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string describe(const cell& c)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "'%s' (U+%04X) fg %d bg %d%s", utf8(c.glyph).c_str(),
                  static_cast<unsigned>(c.glyph), c.fg, c.bg, c.blink ? " blink" : "");
    return buffer;
}

// The plain ASCII rendering of a code, where it is fixed: 0 for the glyphs
// with no fixed stand-in (not checked).
char32_t ascii_glyph(unsigned char code)
{
    if (code >= 0x20 && code < 0x7F)
        return code;
    if (code == 0x00 || code == 0xFF)
        return U' ';
    static const std::u32string single = U"│┤┐└┴┬├─┼┘┌", across = U"═╔╗╚╝╠╣╦╩╬╒╕╘╛╞╡╤╧╪", down = U"║╓╖╙╜╟╢╥╨╫";
    const char32_t glyph = code_page[code];
    if (single.find(glyph) != std::u32string::npos)
        return glyph == U'─' ? U'-' : glyph == U'│' ? U'|' : U'+';
    if (across.find(glyph) != std::u32string::npos)
        return U'=';
    if (down.find(glyph) != std::u32string::npos)
        return U'H';
    return 0;
}

bool same(const cell& want, const cell& got, bool blank_only)
{
    if (blank_only) // beyond the picture: blank in black
        return got.glyph == U' ' && got.bg == 0 && got.bg_given;
    // A blank shows no foreground: its colour cannot be seen, nor can it blink.
    const bool blank = want.glyph == U' ' || want.glyph == U'\u00A0';
    return (want.glyph == 0 || want.glyph == got.glyph) && want.bg == got.bg &&
           (blank || (want.fg == got.fg && want.blink == got.blink));
}

} // namespace

int main(int argc, char** argv)
{
    bool top_left = false, ascii = false, usage = argc < 5;
    for (int i = 5; i < argc; ++i) {
        const std::string option = argv[i];
        top_left = top_left || option == "top-left";
        ascii = ascii || option == "ascii";
        usage = usage || (option != "top-left" && option != "ascii");
    }
    if (usage) {
        std::fprintf(stderr, "usage: %s RECORD-FILE CAPTURE-FILE COLUMNS ROWS [top-left] [ascii]\n", argv[0]);
        return 2;
    }
    std::ifstream record_file(argv[1], std::ios::binary), capture_file(argv[2], std::ios::binary);
    const std::string records((std::istreambuf_iterator<char>(record_file)), std::istreambuf_iterator<char>());
    const std::string capture((std::istreambuf_iterator<char>(capture_file)), std::istreambuf_iterator<char>());
    const int cols = std::atoi(argv[3]), rows = std::atoi(argv[4]);
    if (records.size() < 4002 || records.size() % 4002 != 0 || cols < 80 || rows < 20) {
        std::fprintf(stderr, "capture_check: %s holds no whole records, or the pane is too small\n", argv[1]);
        return 2;
    }
    const std::string page = records.substr(records.size() - 4002, 4000);
    const int cursor_row = static_cast<unsigned char>(records[records.size() - 2]);
    // Where page row 0, column 0 would stand in the pane, and the rows shown.
    const int shown_rows = rows < 25 ? rows : 25;
    const int first_row = rows < 25 && cursor_row >= rows && cursor_row < 25 ? 25 - rows : 0;
    const int top = top_left || rows < 25 ? 0 : (rows - 25) / 2;
    const int left = top_left ? 0 : (cols - 80) / 2;
    const auto grid = parse_capture(capture, cols, rows);
    int wrong = 0;
    for (int pane_r = 0; pane_r < rows; ++pane_r) {
        for (int pane_c = 0; pane_c < cols; ++pane_c) {
            cell want;
            const int r = pane_r - top + first_row, c = pane_c - left;
            const bool in_picture = r >= first_row && r < first_row + shown_rows && c >= 0 && c < 80;
            if (in_picture) {
                const auto code = static_cast<unsigned char>(page[static_cast<std::size_t>(r * 160 + c * 2)]);
                const auto attribute = static_cast<unsigned char>(page[static_cast<std::size_t>(r * 160 + c * 2 + 1)]);
                want.glyph = ascii ? ascii_glyph(code) : code_page[code];
                want.fg = attribute & 15;
                want.bg = attribute >> 4 & 7;
                want.blink = (attribute & 0x80) != 0;
            }
            const cell& got = grid[static_cast<std::size_t>(pane_r)][static_cast<std::size_t>(pane_c)];
            if (!same(want, got, !in_picture) && ++wrong <= 10)
                std::printf("pane row %d col %d: want %s, shown %s\n", pane_r + 1, pane_c + 1,
                            in_picture ? describe(want).c_str() : "a blank in black", describe(got).c_str());
        }
    }
    if (wrong)
        std::printf("%d cells differ\n", wrong);
    return wrong ? 1 : 0;
}
