// sys/cp437.cpp -- code page 437: the glyph of every code as UTF-8, the plain
// ASCII character that stands in for it where the font lacks the glyphs, and
// the way back from a Unicode character to its code.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <array>
#include <utility>

#include "sys/sys.h"

namespace tesseline {

// One record per code, in code order.  Every code is a glyph: 0x00 shows as a
// blank, 0x01-0x1F and 0x7F as the adapter's graphic glyphs, 0xFF as a
// no-break space.  In ASCII, single box lines become + - |; the double lines
// have stand-ins of their own, = where a double line runs across (corners
// too) and H where one runs only up and down, so a double frame is still told
// from a single one; shades and blocks become #, and other glyphs their
// nearest letter, or ? where there is none.
struct cp437_glyph {
    const char* utf8;
    char ascii;
};

static const cp437_glyph glyphs[256] = {
    {" ", ' '},   {"☺", 'o'}, {"☻", 'o'},  {"♥", '?'},      // 00
    {"♦", '?'},   {"♣", '?'}, {"♠", '?'},  {"•", '*'},      // 04
    {"◘", '?'},   {"○", 'o'}, {"◙", '?'},  {"♂", '?'},      // 08
    {"♀", '?'},   {"♪", '?'}, {"♫", '?'},  {"☼", '*'},      // 0C
    {"►", '>'},   {"◄", '<'}, {"↕", '|'},  {"‼", '!'},      // 10
    {"¶", 'P'},   {"§", 'S'}, {"▬", '-'},  {"↨", '|'},      // 14
    {"↑", '^'},   {"↓", 'v'}, {"→", '>'},  {"←", '<'},      // 18
    {"∟", 'L'},   {"↔", '-'}, {"▲", '^'},  {"▼", 'v'},      // 1C
    {" ", ' '},   {"!", '!'}, {"\"", '"'}, {"#", '#'},      // 20
    {"$", '$'},   {"%", '%'}, {"&", '&'},  {"'", '\''},     // 24
    {"(", '('},   {")", ')'}, {"*", '*'},  {"+", '+'},      // 28
    {",", ','},   {"-", '-'}, {".", '.'},  {"/", '/'},      // 2C
    {"0", '0'},   {"1", '1'}, {"2", '2'},  {"3", '3'},      // 30
    {"4", '4'},   {"5", '5'}, {"6", '6'},  {"7", '7'},      // 34
    {"8", '8'},   {"9", '9'}, {":", ':'},  {";", ';'},      // 38
    {"<", '<'},   {"=", '='}, {">", '>'},  {"?", '?'},      // 3C
    {"@", '@'},   {"A", 'A'}, {"B", 'B'},  {"C", 'C'},      // 40
    {"D", 'D'},   {"E", 'E'}, {"F", 'F'},  {"G", 'G'},      // 44
    {"H", 'H'},   {"I", 'I'}, {"J", 'J'},  {"K", 'K'},      // 48
    {"L", 'L'},   {"M", 'M'}, {"N", 'N'},  {"O", 'O'},      // 4C
    {"P", 'P'},   {"Q", 'Q'}, {"R", 'R'},  {"S", 'S'},      // 50
    {"T", 'T'},   {"U", 'U'}, {"V", 'V'},  {"W", 'W'},      // 54
    {"X", 'X'},   {"Y", 'Y'}, {"Z", 'Z'},  {"[", '['},      // 58
    {"\\", '\\'}, {"]", ']'}, {"^", '^'},  {"_", '_'},      // 5C
    {"`", '`'},   {"a", 'a'}, {"b", 'b'},  {"c", 'c'},      // 60
    {"d", 'd'},   {"e", 'e'}, {"f", 'f'},  {"g", 'g'},      // 64
    {"h", 'h'},   {"i", 'i'}, {"j", 'j'},  {"k", 'k'},      // 68
    {"l", 'l'},   {"m", 'm'}, {"n", 'n'},  {"o", 'o'},      // 6C
    {"p", 'p'},   {"q", 'q'}, {"r", 'r'},  {"s", 's'},      // 70
    {"t", 't'},   {"u", 'u'}, {"v", 'v'},  {"w", 'w'},      // 74
    {"x", 'x'},   {"y", 'y'}, {"z", 'z'},  {"{", '{'},      // 78
    {"|", '|'},   {"}", '}'}, {"~", '~'},  {"⌂", '?'},      // 7C
    {"Ç", 'C'},   {"ü", 'u'}, {"é", 'e'},  {"â", 'a'},      // 80
    {"ä", 'a'},   {"à", 'a'}, {"å", 'a'},  {"ç", 'c'},      // 84
    {"ê", 'e'},   {"ë", 'e'}, {"è", 'e'},  {"ï", 'i'},      // 88
    {"î", 'i'},   {"ì", 'i'}, {"Ä", 'A'},  {"Å", 'A'},      // 8C
    {"É", 'E'},   {"æ", 'a'}, {"Æ", 'A'},  {"ô", 'o'},      // 90
    {"ö", 'o'},   {"ò", 'o'}, {"û", 'u'},  {"ù", 'u'},      // 94
    {"ÿ", 'y'},   {"Ö", 'O'}, {"Ü", 'U'},  {"¢", 'c'},      // 98
    {"£", 'L'},   {"¥", 'Y'}, {"₧", 'P'},  {"ƒ", 'f'},      // 9C
    {"á", 'a'},   {"í", 'i'}, {"ó", 'o'},  {"ú", 'u'},      // A0
    {"ñ", 'n'},   {"Ñ", 'N'}, {"ª", 'a'},  {"º", 'o'},      // A4
    {"¿", '?'},   {"⌐", '-'}, {"¬", '-'},  {"½", '?'},      // A8
    {"¼", '?'},   {"¡", '!'}, {"«", '<'},  {"»", '>'},      // AC
    {"░", '#'},   {"▒", '#'}, {"▓", '#'},  {"│", '|'},      // B0
    {"┤", '+'},   {"╡", '='}, {"╢", 'H'},  {"╖", 'H'},      // B4
    {"╕", '='},   {"╣", '='}, {"║", 'H'},  {"╗", '='},      // B8
    {"╝", '='},   {"╜", 'H'}, {"╛", '='},  {"┐", '+'},      // BC
    {"└", '+'},   {"┴", '+'}, {"┬", '+'},  {"├", '+'},      // C0
    {"─", '-'},   {"┼", '+'}, {"╞", '='},  {"╟", 'H'},      // C4
    {"╚", '='},   {"╔", '='}, {"╩", '='},  {"╦", '='},      // C8
    {"╠", '='},   {"═", '='}, {"╬", '='},  {"╧", '='},      // CC
    {"╨", 'H'},   {"╤", '='}, {"╥", 'H'},  {"╙", 'H'},      // D0
    {"╘", '='},   {"╒", '='}, {"╓", 'H'},  {"╫", 'H'},      // D4
    {"╪", '='},   {"┘", '+'}, {"┌", '+'},  {"█", '#'},      // D8
    {"▄", '#'},   {"▌", '#'}, {"▐", '#'},  {"▀", '#'},      // DC
    {"α", 'a'},   {"ß", 'B'}, {"Γ", 'G'},  {"π", 'p'},      // E0
    {"Σ", 'S'},   {"σ", 's'}, {"µ", 'u'},  {"τ", 't'},      // E4
    {"Φ", 'F'},   {"Θ", 'O'}, {"Ω", 'O'},  {"δ", 'd'},      // E8
    {"∞", '?'},   {"φ", 'f'}, {"ε", 'e'},  {"∩", 'n'},      // EC
    {"≡", '?'},   {"±", '?'}, {"≥", '>'},  {"≤", '<'},      // F0
    {"⌠", '?'},   {"⌡", '?'}, {"÷", '/'},  {"≈", '~'},      // F4
    {"°", 'o'},   {"∙", '.'}, {"·", '.'},  {"√", 'v'},      // F8
    {"ⁿ", 'n'},   {"²", '2'}, {"■", '#'},  {"\u00a0", ' '}, // FC
};

const char* cp437_utf8(std::uint8_t code) { return glyphs[code].utf8; }

char cp437_ascii(std::uint8_t code) { return glyphs[code].ascii; }

// ---- From Unicode ---------------------------------------------------------------

// The code point of the glyph's UTF-8 (every glyph is one character).
static std::uint32_t glyph_code_point(const char* utf8)
{
    const auto* u = reinterpret_cast<const unsigned char*>(utf8);
    if (u[0] >= 0xE0)
        return (u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu);
    if (u[0] >= 0xC0)
        return (u[0] & 0x1Fu) << 6 | (u[1] & 0x3Fu);
    return u[0];
}

int cp437_from_code_point(std::uint32_t code_point)
{
    if (code_point < 0x80)
        return static_cast<int>(code_point);
    // Every glyph above ASCII but the control codes' is below U+2600: those
    // are found in one table indexed by the code point (0: none, which no
    // code point from 80h on can mean, 00h's glyph being the blank), the
    // few above it by a search.  Both are made once, at the first call.
    constexpr std::uint32_t direct_below = 0x2600;
    using entry = std::pair<std::uint32_t, std::uint8_t>;
    struct lookup {
        std::array<std::uint8_t, direct_below> direct{};
        std::array<entry, 256> sorted{};
    };
    static const lookup found = [] {
        lookup table;
        for (int code = 0; code < 256; ++code) {
            const std::uint32_t glyph = glyph_code_point(glyphs[code].utf8);
            table.sorted[static_cast<std::size_t>(code)] = {glyph, static_cast<std::uint8_t>(code)};
            if (glyph >= 0x80 && glyph < direct_below)
                table.direct[glyph] = static_cast<std::uint8_t>(code);
        }
        std::sort(table.sorted.begin(), table.sorted.end());
        return table;
    }();
    if (code_point < direct_below)
        return found.direct[code_point] != 0 ? found.direct[code_point] : -1;
    const auto at = std::lower_bound(found.sorted.begin(), found.sorted.end(), entry{code_point, 0});
    if (at == found.sorted.end() || at->first != code_point)
        return -1;
    return at->second;
}

} // namespace tesseline
