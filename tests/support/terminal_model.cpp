// tests/support/terminal_model.cpp -- the tests' terminal: playing bytes into
// cells, and comparing the cells with the picture they should show.
// SPDX-License-Identifier: MIT

#include "tests/support/terminal_model.h"

#include <algorithm>
#include <sstream>

namespace tesseline::testing {

// ---- Playing bytes ----------------------------------------------------------------

namespace {

// Plays a presenter's byte stream into a grid of cells, then compares that grid with what a page
// of character and attribute bytes should look like. Feeding decodes text and control bytes, and
// hands each whole CSI to a dispatcher that moves the cursor, edits cells or changes the pen.
// Trouble on the way is appended to errors and playing mostly goes on, so a single comparison at
// the end reports it along with the wrong cells. The expected side works in palette indexes and
// turns them into the model's colour numbers only when comparing.
int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// What an erase leaves: a blank in the pen's background, nothing else of the pen.
model_cell erased(const model_pen& pen) { return model_cell{U' ', model_pen{-1, pen.bg, false, false}}; }

// Applies the parameters from left to right, so a later one overrides an earlier one. An unknown
// number is noted and the rest still take effect.
void set_graphics(terminal_model& t, const std::vector<int>& p)
{
    if (p.empty()) {
        t.pen = model_pen{};
        return;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int n = p[i];
        // Moves i past the parameters it uses, so that they are not read as pens of their own:
        // 38;5;4 stores 1004 and the 4 does not turn on underline. A malformed colour leaves i
        // alone, and what follows is read as ordinary SGR.
        auto extended = [&](int& colour) {
            if (i + 2 < p.size() && p[i + 1] == 5) {
                colour = 1000 + p[i + 2];
                i += 2;
            } else if (i + 4 < p.size() && p[i + 1] == 2) {
                colour = 0x1000000 + (p[i + 2] << 16) + (p[i + 3] << 8) + p[i + 4];
                i += 4;
            } else {
                t.errors += "bad extended colour;";
            }
        };
        model_pen& pen = t.pen;
        if (n == 0)
            pen = model_pen{};
        else if (n == 4)
            pen.underline = true;
        else if (n == 24)
            pen.underline = false;
        else if (n == 5)
            pen.blink = true;
        else if (n == 25)
            pen.blink = false;
        else if (n >= 30 && n <= 37)
            pen.fg = n - 30;
        else if (n >= 90 && n <= 97)
            pen.fg = n - 90 + 8;
        else if (n >= 40 && n <= 47)
            pen.bg = n - 40;
        else if (n >= 100 && n <= 107)
            pen.bg = n - 100 + 8;
        else if (n == 38)
            extended(pen.fg);
        else if (n == 48)
            extended(pen.bg);
        else
            t.errors += "SGR " + std::to_string(n) + ";";
    }
}

// Every code point takes one cell. In the last column the cursor stays put, so the next glyph
// overwrites this one.
void print(terminal_model& t, char32_t cp)
{
    t.at(t.row, t.col) = model_cell{cp, t.pen};
    if (t.col < t.width - 1)
        ++t.col;
}

// DECCRA: CSI Pts ; Pls ; Pbs ; Prs ; Pps ; Ptd ; Pld ; Ppd $ v.  The source
// rectangle's corners are inclusive, 1-based from the top left of the page
// (no origin mode here); 0 or an empty parameter takes the default (top, left:
// 1; bottom, right: the page's last row and column; pages: 1), and a corner
// past the page is taken as the page's edge.  The copy is made as through a
// buffer, so source and destination may overlap; what would land off the page
// is clipped.  The cursor and the pen are not touched.
void copy_rectangle(terminal_model& t, const std::vector<int>& p)
{
    auto arg = [&](std::size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
    // Only noted: the copy goes on with the first eight.
    if (p.size() > 8)
        t.errors += "DECCRA with more than 8 parameters;";
    const int top = std::min(arg(0, 1), t.height), left = std::min(arg(1, 1), t.width);
    const int bottom = std::min(arg(2, t.height), t.height), right = std::min(arg(3, t.width), t.width);
    if (arg(4, 1) != 1 || arg(7, 1) != 1)
        t.errors += "DECCRA on a page other than 1;";
    // The destination is not pulled back to the page edge as the source corners are, since that
    // would shift the copy; the bounds test in the writing loop clips it instead.
    const int to_top = arg(5, 1), to_left = arg(6, 1);
    if (top > bottom || left > right) {
        t.errors += "DECCRA of an empty rectangle;"; // the terminal ignores it
        return;
    }
    if (to_top > t.height || to_left > t.width)
        t.errors += "DECCRA to beyond the page;"; // nothing lands on the page
    std::vector<model_cell> source;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            source.push_back(t.at(r - 1, c - 1));
    const int cols = right - left + 1;
    // The source index counts clipped cells too, so the remaining ones keep their places: four
    // columns copied to column 79 of 80 land their first two and lose the rest.
    for (int r = 0; r <= bottom - top; ++r)
        for (int c = 0; c < cols; ++c)
            if (to_top + r <= t.height && to_left + c <= t.width)
                t.at(to_top + r - 1, to_left + c - 1) = source[static_cast<std::size_t>(r * cols + c)];
}

// Turns the parameter text into numbers, then sorts by private marker, intermediates and final
// byte in that order, so the switch sees only plain sequences.
void control_sequence(terminal_model& t, const std::string& params, const std::string& intermediates, char final)
{
    const bool priv = !params.empty() && params[0] == '?';
    std::vector<int> p;
    std::string digits;
    // Runs one step past the end so that the last parameter is stored as well. An empty one counts
    // as 0: "5;;7" gives 5, 0, 7.
    for (std::size_t i = priv ? 1 : 0; i <= params.size(); ++i) {
        if (i == params.size() || params[i] == ';') {
            p.push_back(digits.empty() ? 0 : std::stoi(digits));
            digits.clear();
        } else {
            digits += params[i];
        }
    }
    // The loop stores a 0 even for empty text; clearing it keeps "no parameters" distinct from an
    // explicit 0.
    if (params.empty())
        p.clear();
    // A missing parameter and a 0 both take the fallback, so a cursor move by 0 moves by 1.
    auto arg = [&](std::size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
    if (priv) {
        // The count may fall below zero when an end comes without a begin; picture_mismatch
        // reports any value but 0.
        if (intermediates.empty() && p.size() == 1 && p[0] == 25 && (final == 'h' || final == 'l'))
            t.cursor_visible = final == 'h';
        else if (intermediates.empty() && p.size() == 1 && p[0] == 2026 && (final == 'h' || final == 'l'))
            t.sync_open += final == 'h' ? 1 : -1;
        else
            t.errors += "private CSI " + params + intermediates + final + ";";
        return;
    }
    if (intermediates == "$" && final == 'v') {
        copy_rectangle(t, p);
        return;
    }
    if (!intermediates.empty()) {
        t.errors += "CSI " + params + intermediates + final + ";";
        return;
    }
    switch (final) {
    case 'H':
        // From 1-based to 0-based, held to the screen: 99;99 on 80 by 25 gives row 24, column 79.
        t.row = clamp(arg(0, 1) - 1, 0, t.height - 1);
        t.col = clamp(arg(1, 1) - 1, 0, t.width - 1);
        break;
    case 'A': t.row = clamp(t.row - arg(0, 1), 0, t.height - 1); break;
    case 'B': t.row = clamp(t.row + arg(0, 1), 0, t.height - 1); break;
    case 'C': t.col = clamp(t.col + arg(0, 1), 0, t.width - 1); break;
    case 'D': t.col = clamp(t.col - arg(0, 1), 0, t.width - 1); break;
    case 'X':
        // Stops at the right edge and leaves the cursor where it is.
        for (int k = 0; k < arg(0, 1) && t.col + k < t.width; ++k)
            t.at(t.row, t.col + k) = erased(t.pen);
        break;
    case '@': { // ICH: the cells from the cursor on move right; blanks come in at the cursor
        const int n = std::min(arg(0, 1), t.width - t.col);
        // Goes from right to left so that each cell is read before it is overwritten. With width
        // 80, the cursor at 70 and n = 3, cells 70-76 move to 73-79, the old 77-79 are lost and
        // 70-72 become blank.
        for (int c = t.width - 1; c >= t.col + n; --c)
            t.at(t.row, c) = t.at(t.row, c - n);
        for (int c = t.col; c < t.col + n; ++c)
            t.at(t.row, c) = erased(t.pen);
        break;
    }
    case 'P': { // DCH: the cells from the cursor on move left over n; blanks come in at the right edge
        const int n = std::min(arg(0, 1), t.width - t.col);
        // Goes from left to right, the opposite of the insert, for the same reason: the source
        // lies to the right of the target.
        for (int c = t.col; c < t.width - n; ++c)
            t.at(t.row, c) = t.at(t.row, c + n);
        for (int c = t.width - n; c < t.width; ++c)
            t.at(t.row, c) = erased(t.pen);
        break;
    }
    case 'J':
        if (p.size() == 1 && p[0] == 2) {
            for (auto& cell : t.cells)
                cell = erased(t.pen);
        } else {
            t.errors += "CSI J other than 2;";
        }
        break;
    case 'm': set_graphics(t, p); break;
    case 'b': // the last glyph again
        // The glyph is repeated in the pen of now, not the one it was first drawn in. feed clears
        // have_last after this sequence, so a second repeat straight after is noted as an error.
        if (!t.have_last)
            t.errors += "repeat with nothing before;";
        for (int k = 0; k < arg(0, 1); ++k)
            print(t, t.last);
        break;
    default: t.errors += std::string("CSI ") + final + ";";
    }
}

} // namespace

void terminal_model::feed(const std::string& bytes)
{
    // Each branch moves i on by what it used. Those that reach the bottom of the loop clear
    // have_last; a printed glyph leaves through continue to keep it.
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            if (i + 1 < bytes.size() && bytes[i + 1] == 'M') {
                if (row == 0)
                    errors += "reverse index at the top;";
                row = clamp(row - 1, 0, height - 1);
                i += 2;
            } else if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
                // CSI [?] parameters intermediates final
                std::size_t j = i + 2;
                while (j < bytes.size() && (bytes[j] == '?' || bytes[j] == ';' || (bytes[j] >= '0' && bytes[j] <= '9')))
                    ++j;
                const std::size_t params_end = j;
                while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F)
                    ++j;
                if (j == bytes.size()) {
                    // The rest is dropped, so a caller that cuts its stream must hold back an
                    // incomplete sequence, as linux_console_model does with pending.
                    errors += "CSI cut short;";
                    return;
                }
                if (bytes[j] < 0x40 || bytes[j] > 0x7E) {
                    errors += "bad CSI;";
                    // Resumes at the offending byte itself, which may be an ESC that begins a good
                    // sequence.
                    i = j;
                    continue;
                }
                control_sequence(*this, bytes.substr(i + 2, params_end - i - 2),
                                 bytes.substr(params_end, j - params_end), bytes[j]);
                i = j + 1;
            } else {
                errors += "ESC other;";
                // Skips the ESC alone; the byte after it is played as ordinary input.
                i += 1;
            }
        } else if (b == '\r') {
            col = 0, ++i;
        } else if (b == '\n') {
            // The column is kept, as only '\r' returns to column 0. On the last row the cursor
            // stays and nothing scrolls.
            if (row == height - 1)
                errors += "line feed scrolls;";
            row = clamp(row + 1, 0, height - 1), ++i;
        } else if (b == '\b') {
            col = clamp(col - 1, 0, width - 1), ++i;
        } else if (b < 0x20 || b == 0x7F) {
            errors += "control " + std::to_string(b) + ";";
            ++i;
        } else {
            // The number of bytes that follow the lead byte; -1 marks 0x80-0xBF, which cannot
            // begin a character.
            const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
            if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= bytes.size())) {
                errors += "bad UTF-8;";
                ++i;
                continue;
            }
            // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
            // following bytes, each of which adds six bits. E2 96 88 goes 0x2, 0x96, 0x2588.
            char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
            for (int k = 1; k <= extra; ++k)
                cp = cp << 6 | (static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0x3F);
            i += static_cast<std::size_t>(extra) + 1;
            print(*this, cp);
            last = cp;
            have_last = true;
            continue;
        }
        // A repeat must follow its glyph at once: the presenter never relies
        // on more, and the model is strict so it cannot come to.
        have_last = false;
    }
}

// ---- What the picture should look like -----------------------------------------------

namespace {
const std::uint32_t cga_rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
}

int colour_as_sent(int index, color_depth depth)
{
    if (depth == color_depth::ansi16) {
        // The ANSI order: black, red, green, yellow, blue, magenta, cyan, white.
        static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        // Bit 3, the bright half, is kept and only the low three bits are reordered: index 9
        // becomes 8 + 4 = 12.
        return (index & 8) + ansi[index & 7];
    }
    if (depth == color_depth::truecolor)
        return 0x1000000 + static_cast<int>(cga_rgb[index]);
    // 256 colours: each palette colour as the nearest fixed colour, so the
    // terminal's theme does not change it.
    const auto rgb = cga_rgb[index];
    const int parts[3] = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 255), static_cast<int>(rgb & 255)};
    // Greys other than black and white use the grey ramp, which starts at 232 with value 8 and
    // rises by 10. 0xAA is 170, so (170 - 8 + 5) / 10 = 16 gives 1248.
    if (parts[0] == parts[1] && parts[1] == parts[2] && parts[0] != 0 && parts[0] != 255)
        return 1000 + 232 + (parts[0] - 8 + 5) / 10;
    // Picks the nearest step of the 6 x 6 x 6 cube for the values in the table: 0x55 is step 1,
    // 0xAA step 3, 0xFF step 5. 0xAA5500 becomes 1000 + 16 + 108 + 6 + 0 = 1130.
    auto level = [](int v) { return v == 0 ? 0 : v < 0x80 ? 1 : v < 0xC0 ? 3 : 5; };
    return 1000 + 16 + 36 * level(parts[0]) + 6 * level(parts[1]) + level(parts[2]);
}

char32_t glyph_of(std::uint8_t code, bool ascii)
{
    if (ascii)
        return static_cast<char32_t>(cp437_ascii(code));
    // Each code's UTF-8 played once on a terminal of one cell: every cell of
    // every picture checked asks for one.
    static const std::vector<char32_t> glyphs = [] {
        std::vector<char32_t> table(256);
        for (int c = 0; c < 256; ++c) {
            // Decoding through the model's own feed gives the same code points that the checked
            // screen holds. With one column the cursor cannot move on, so the glyph is at 0, 0.
            terminal_model decode(1, 1);
            decode.feed(cp437_utf8(static_cast<std::uint8_t>(c)));
            table[static_cast<std::size_t>(c)] = decode.at(0, 0).ch;
        }
        return table;
    }();
    return glyphs[code];
}

expected_cell expected_look(std::uint8_t ch, std::uint8_t attribute, bool monochrome, const present_style& style,
                            bool blink_off)
{
    // The low four bits are the foreground, the next three the background and the top bit blink:
    // 0x9E is foreground 14 on background 1, blinking.
    expected_cell e{glyph_of(ch, style.ascii), attribute & 15, (attribute >> 4) & 7, false, false};
    if (monochrome) {
        // Leaves out the bright and blink bits, so 0x08, 0x80 and 0x88 are blank as well, and
        // return before blink is looked at.
        const int low = attribute & 0x77;
        if (low == 0x00)
            return {U' ', 7, 0, false, false};
        if (low == 0x70) {
            e.fg = 0, e.bg = 7;
        } else {
            // Other background bits do not count in monochrome: 0x17 shows as 7 on 0.
            e.fg = (attribute & 8) ? 15 : 7, e.bg = 0;
            e.underline = (attribute & 7) == 1;
        }
    }
    if (attribute & 0x80) {
        // The order decides: blink_as_bright wins over host_blink, and turns background 1 into 9.
        // When the host blinks, the on phase falls through and the cell is expected steady.
        if (style.blink_as_bright)
            e.bg += 8;
        else if (!style.host_blink)
            e.blink = true;
        else if (blink_off)
            return {U' ', e.fg, e.bg, false, false};
    }
    return e;
}

std::string picture_mismatch(const terminal_model& term, const std::uint8_t* page, int cursor_row, int cursor_col,
                             bool monochrome, const present_style& style, const page_view& view, bool blink_off,
                             bool black_around)
{
    std::ostringstream wrong;
    if (!term.errors.empty())
        wrong << "terminal errors: " << term.errors << "\n";
    if (term.sync_open != 0)
        wrong << "synchronized pictures left open: " << term.sync_open << "\n";
    int cells_wrong = 0;
    // The model tells the terminal's default (-1) from a black that was sent, so the two cases
    // need different values here.
    const int around = black_around ? colour_as_sent(0, style.depth) : -1;
    for (int tr = 0; tr < term.height; ++tr) {
        for (int tc = 0; tc < term.width; ++tc) {
            const model_cell& got = term.at(tr, tc);
            int r = 0, c = 0;
            if (!page_cell_at(view, tr, tc, r, c)) {
                // The foreground is not compared, as a blank does not show it. The count rises
                // only for a wrong cell, and goes on after the fifth so that the total can be
                // given.
                if ((got.ch != U' ' || got.pen.bg != around) && ++cells_wrong <= 5)
                    wrong << "beyond the picture at " << tr << "," << tc << ": U+" << std::hex << std::uint32_t(got.ch)
                          << std::dec << " bg " << got.pen.bg << "\n";
                continue;
            }
            // Two bytes a cell, character first: row 2, column 3 is at (2 x 80 + 3) x 2 = 326.
            const int at = (r * screen_cols + c) * 2;
            const expected_cell e = expected_look(page[at], page[at + 1], monochrome, style, blink_off);
            // A blank without underline shows neither foreground nor blink, so those may differ.
            // Erased cells need this, as their foreground is -1.
            const bool blank = e.ch == U' ' && !e.underline;
            const bool ok = got.ch == e.ch && got.pen.bg == colour_as_sent(e.bg, style.depth) &&
                            got.pen.underline == e.underline &&
                            (blank || (got.pen.blink == e.blink && got.pen.fg == colour_as_sent(e.fg, style.depth)));
            if (!ok && ++cells_wrong <= 5)
                wrong << "cell " << r << "," << c << " code " << int(page[at]) << " attr " << int(page[at + 1])
                      << ": got U+" << std::hex << std::uint32_t(got.ch) << std::dec << " fg " << got.pen.fg << " bg "
                      << got.pen.bg << " blink " << got.pen.blink << " underline " << got.pen.underline << "\n";
        }
    }
    if (cells_wrong > 5)
        wrong << cells_wrong << " cells wrong in all\n";
    // The adapter's cursor stands at its linear address, row x 80 + column,
    // while that lies on the page.
    const int address = cursor_row * screen_cols + cursor_col;
    // A column past the right edge runs on into the next row: row 3, column 85 is address 325,
    // shown at row 4, column 5.
    const int shown_row = address / screen_cols, shown_col = address % screen_cols;
    // Row and column are tested apart from the address, since a negative column could still give
    // an address on the page.
    const bool on_page = cursor_row >= 0 && cursor_col >= 0 && address < screen_rows * screen_cols;
    const int want_row = on_page ? terminal_row_of(view, shown_row) : -1, want_col = shown_col + view.left;
    const bool on = want_row >= 0;
    if (term.cursor_visible != on)
        wrong << "cursor " << (on ? "hidden" : "shown") << "\n";
    // Where the cursor should be hidden, its position does not matter.
    if (on && (term.row != want_row || term.col != want_col))
        wrong << "cursor at " << term.row << "," << term.col << ", not " << want_row << "," << want_col << "\n";
    return wrong.str();
}

} // namespace tesseline::testing
