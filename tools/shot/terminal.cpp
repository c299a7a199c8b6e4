// tools/shot/terminal.cpp -- a terminal, in memory, that understands what the
// terminal host sends, so that a recording of its output gives back the page
// it showed: each cell as a code page 437 code and the attribute its pen
// stands for.
//
// Understood (CSI is ESC [): CR LF BS TAB; ESC 7 / ESC 8, ESC M, ESC D, ESC E,
// ESC c; CSI H f A B C D E F G d (moves), J K X (erases), @ P (insert,
// delete cells), L M S T (lines), b (repeat), r (scroll region), s u,
// m (the pen: 0, 4 24, 5 25, 30-37 39 40-47 49 90-97 100-107, 38/48 with 5;n
// or 2;r;g;b), ? h / ? l for 7 (wrap), 25 (cursor), 2026 (synchronized
// pictures), 47 1047 1049 (the alternate screen), and CSI ... $ v (a
// rectangle copy).  Other sequences, OSC and DCS strings are passed over.

#include <algorithm>
#include <unordered_map>

#include "host/host.h"
#include "tools/shot/shot.h"

namespace tesseline::shot {

// ---- Glyphs and colours ---------------------------------------------------------

// The code page 437 code of each glyph the host sends (the ASCII stand-ins
// are ASCII and map to themselves).
static std::uint8_t code_of(std::uint32_t cp)
{
    static const std::unordered_map<std::uint32_t, std::uint8_t> codes = [] {
        std::unordered_map<std::uint32_t, std::uint8_t> map;
        for (int code = 255; code >= 1; --code) {
            const auto* s = reinterpret_cast<const unsigned char*>(cp437_utf8(static_cast<std::uint8_t>(code)));
            std::uint32_t c = s[0];
            if (s[0] >= 0xF0)
                c = (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
            else if (s[0] >= 0xE0)
                c = (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
            else if (s[0] >= 0xC0)
                c = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
            map.emplace(c, static_cast<std::uint8_t>(code));
        }
        map[0x20] = 0x20;
        return map;
    }();
    const auto found = codes.find(cp);
    return found != codes.end() ? found->second : static_cast<std::uint8_t>('?');
}

// The adapter colour nearest to an RGB colour.
static int nearest_colour(int r, int g, int b)
{
    const auto palette = adapter_palette(false);
    int best = 0, best_distance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = r - palette[i][0], dg = g - palette[i][1], db = b - palette[i][2];
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// The terminal's colour order has red in bit 0 and blue in bit 2: the
// adapter's the other way round.
static int from_ansi(int ansi) { return (ansi & 8) | (ansi & 1) << 2 | (ansi & 2) | (ansi & 4) >> 2; }

static int from_256(int index)
{
    if (index < 16)
        return from_ansi(index);
    if (index < 232) {
        static const int level[6] = {0, 95, 135, 175, 215, 255};
        const int i = index - 16;
        return nearest_colour(level[i / 36], level[i / 6 % 6], level[i % 6]);
    }
    const int grey = 8 + 10 * (index - 232);
    return nearest_colour(grey, grey, grey);
}

// The attribute the pen stands for.  A bright background is how a terminal
// without blinking shows the blink bit; underline is the monochrome
// adapter's foreground 1.
static std::uint8_t pen_attribute(const terminal_state& term, bool with_underline)
{
    const int fg = term.fg < 0 ? 7 : term.fg;
    const int bg = term.bg < 0 ? 0 : term.bg;
    auto attribute = static_cast<std::uint8_t>(fg | (bg & 7) << 4);
    if (term.blink || bg >= 8)
        attribute |= 0x80;
    if (with_underline && term.underline)
        attribute = static_cast<std::uint8_t>((attribute & 0x88) | 1);
    return attribute;
}

// ---- Cells ---------------------------------------------------------------------------

static terminal_cell& cell(terminal_state& term, int row, int col)
{
    return term.cells[static_cast<std::size_t>(row) * term.width + col];
}

static terminal_cell blank(const terminal_state& term) { return {0x20, pen_attribute(term, false)}; }

static void erase(terminal_state& term, int row, int col0, int col1)
{
    for (int col = std::max(col0, 0); col < std::min(col1, term.width); ++col)
        cell(term, row, col) = blank(term);
}

static void scroll_lines(terminal_state& term, int top, int bottom, int n)
{
    // n > 0: up (rows move towards the top), n < 0: down; blank rows come in.
    if (top > bottom)
        return;
    const int height = bottom - top + 1;
    n = std::clamp(n, -height, height);
    if (n > 0) {
        for (int row = top; row <= bottom - n; ++row)
            std::copy_n(&cell(term, row + n, 0), term.width, &cell(term, row, 0));
        for (int row = bottom - n + 1; row <= bottom; ++row)
            erase(term, row, 0, term.width);
    } else if (n < 0) {
        for (int row = bottom; row >= top - n; --row)
            std::copy_n(&cell(term, row + n, 0), term.width, &cell(term, row, 0));
        for (int row = top; row < top - n; ++row)
            erase(term, row, 0, term.width);
    }
}

namespace {
struct region {
    int top, bottom;
};
} // namespace
static region scroll_region(const terminal_state& term, int top, int bottom)
{
    if (top < 0 || bottom >= term.height || top >= bottom)
        return {0, term.height - 1};
    return {top, bottom};
}

static region current_region(const terminal_state& term)
{
    return scroll_region(term, term.region_top, term.region_bottom);
}

static void line_feed(terminal_state& term)
{
    term.wrap_pending = false;
    const region r = current_region(term);
    if (term.row == r.bottom)
        scroll_lines(term, r.top, r.bottom, 1);
    else if (term.row < term.height - 1)
        ++term.row;
}

static void reverse_index(terminal_state& term)
{
    term.wrap_pending = false;
    const region r = current_region(term);
    if (term.row == r.top)
        scroll_lines(term, r.top, r.bottom, -1);
    else if (term.row > 0)
        --term.row;
}

static void put_glyph(terminal_state& term, std::uint8_t code)
{
    if (term.wrap_pending && term.autowrap) {
        term.col = 0;
        line_feed(term);
    }
    term.wrap_pending = false;
    cell(term, term.row, term.col) = {code, pen_attribute(term, true)};
    term.last_code = code;
    if (term.col < term.width - 1)
        ++term.col;
    else
        term.wrap_pending = true;
}

void terminal_reset(terminal_state& term, int width, int height)
{
    term = terminal_state{};
    term.width = std::max(width, 1);
    term.height = std::max(height, 1);
    term.cells.assign(static_cast<std::size_t>(term.width) * term.height, terminal_cell{});
}

// ---- Sequences ---------------------------------------------------------------------------

static void set_pen(terminal_state& term, const std::vector<int>& p)
{
    if (p.empty()) {
        term.fg = term.bg = -1;
        term.blink = term.underline = false;
        return;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int n = p[i];
        if (n == 0) {
            term.fg = term.bg = -1;
            term.blink = term.underline = false;
        } else if (n == 4) {
            term.underline = true;
        } else if (n == 24) {
            term.underline = false;
        } else if (n == 5) {
            term.blink = true;
        } else if (n == 25) {
            term.blink = false;
        } else if (n >= 30 && n <= 37) {
            term.fg = from_ansi(n - 30);
        } else if (n >= 90 && n <= 97) {
            term.fg = from_ansi(n - 90 + 8);
        } else if (n == 39) {
            term.fg = -1;
        } else if (n >= 40 && n <= 47) {
            term.bg = from_ansi(n - 40);
        } else if (n >= 100 && n <= 107) {
            term.bg = from_ansi(n - 100 + 8);
        } else if (n == 49) {
            term.bg = -1;
        } else if ((n == 38 || n == 48) && i + 1 < p.size()) {
            int colour = -1;
            if (p[i + 1] == 5 && i + 2 < p.size()) {
                colour = from_256(std::clamp(p[i + 2], 0, 255));
                i += 2;
            } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                colour = nearest_colour(p[i + 2], p[i + 3], p[i + 4]);
                i += 4;
            } else {
                break;
            }
            (n == 38 ? term.fg : term.bg) = colour;
        }
    }
}

static void set_mode(terminal_state& term, int mode, bool on)
{
    switch (mode) {
    case 7: term.autowrap = on; break;
    case 25: term.cursor_shown = on; break;
    case 2026: term.synchronized = on; break;
    case 47:
    case 1047:
    case 1049:
        // Either screen starts blank here: what lay on the normal screen is
        // not part of any page.
        std::fill(term.cells.begin(), term.cells.end(), terminal_cell{});
        break;
    default: break;
    }
}

// DECCRA: copy the rectangle (1-based, inclusive) to the one whose top left is given.
static void copy_rectangle(terminal_state& term, const std::vector<int>& p)
{
    auto arg = [&](std::size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
    const int top = arg(0, 1) - 1, left = arg(1, 1) - 1;
    const int bottom = std::min(arg(2, term.height), term.height) - 1;
    const int right = std::min(arg(3, term.width), term.width) - 1;
    const int to_top = arg(5, 1) - 1, to_left = arg(6, 1) - 1;
    if (top > bottom || left > right)
        return;
    std::vector<terminal_cell> copy;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col)
            copy.push_back(cell(term, row, col));
    std::size_t k = 0;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col, ++k) {
            const int r = to_top + row - top, c = to_left + col - left;
            if (r >= 0 && r < term.height && c >= 0 && c < term.width)
                cell(term, r, c) = copy[k];
        }
}

static void csi(terminal_state& term, const std::string& sequence)
{
    // sequence: ESC [ [private] params [intermediates] final
    std::size_t i = 2;
    char marker = 0;
    if (i < sequence.size() && std::string_view("?<=>").find(sequence[i]) != std::string_view::npos)
        marker = sequence[i++];
    std::vector<int> p;
    bool has_digit = false;
    int value = 0;
    for (; i < sequence.size(); ++i) {
        const char c = sequence[i];
        if (c >= '0' && c <= '9') {
            value = std::min(value * 10 + (c - '0'), 100000);
            has_digit = true;
        } else if (c == ';' || c == ':') {
            p.push_back(has_digit ? value : 0);
            value = 0;
            has_digit = false;
        } else {
            break;
        }
    }
    if (has_digit || !p.empty())
        p.push_back(has_digit ? value : 0);
    std::string intermediates;
    for (; i + 1 < sequence.size(); ++i)
        intermediates += sequence[i];
    const char final = sequence.back();
    auto arg = [&](std::size_t k, int fallback) { return k < p.size() && p[k] > 0 ? p[k] : fallback; };
    auto raw = [&](std::size_t k) { return k < p.size() ? p[k] : 0; };

    if (marker == '?') {
        if (intermediates.empty() && (final == 'h' || final == 'l'))
            for (const int mode : p)
                set_mode(term, mode, final == 'h');
        return;
    }
    if (marker != 0)
        return;
    if (intermediates == "$" && final == 'v') {
        copy_rectangle(term, p);
        return;
    }
    if (!intermediates.empty())
        return;
    const int n = arg(0, 1);
    switch (final) {
    case 'H':
    case 'f':
        term.row = std::min(arg(0, 1), term.height) - 1;
        term.col = std::min(arg(1, 1), term.width) - 1;
        break;
    case 'A': term.row = std::max(term.row - n, 0); break;
    case 'B': term.row = std::min(term.row + n, term.height - 1); break;
    case 'C': term.col = std::min(term.col + n, term.width - 1); break;
    case 'D': term.col = std::max(term.col - n, 0); break;
    case 'E': term.row = std::min(term.row + n, term.height - 1); term.col = 0; break;
    case 'F': term.row = std::max(term.row - n, 0); term.col = 0; break;
    case 'G': term.col = std::min(n, term.width) - 1; break;
    case 'd': term.row = std::min(n, term.height) - 1; break;
    case 'J': {
        const int how = raw(0);
        if (how == 0) {
            erase(term, term.row, term.col, term.width);
            for (int row = term.row + 1; row < term.height; ++row)
                erase(term, row, 0, term.width);
        } else if (how == 1) {
            for (int row = 0; row < term.row; ++row)
                erase(term, row, 0, term.width);
            erase(term, term.row, 0, term.col + 1);
        } else {
            for (int row = 0; row < term.height; ++row)
                erase(term, row, 0, term.width);
        }
        break;
    }
    case 'K': {
        const int how = raw(0);
        if (how == 0)
            erase(term, term.row, term.col, term.width);
        else if (how == 1)
            erase(term, term.row, 0, term.col + 1);
        else
            erase(term, term.row, 0, term.width);
        break;
    }
    case 'X': erase(term, term.row, term.col, term.col + n); break;
    case '@': {
        const int count = std::min(n, term.width - term.col);
        for (int col = term.width - 1; col >= term.col + count; --col)
            cell(term, term.row, col) = cell(term, term.row, col - count);
        erase(term, term.row, term.col, term.col + count);
        break;
    }
    case 'P': {
        const int count = std::min(n, term.width - term.col);
        for (int col = term.col; col < term.width - count; ++col)
            cell(term, term.row, col) = cell(term, term.row, col + count);
        erase(term, term.row, term.width - count, term.width);
        break;
    }
    case 'L':
    case 'M': {
        const region r = current_region(term);
        if (term.row >= r.top && term.row <= r.bottom)
            scroll_lines(term, term.row, r.bottom, final == 'L' ? -n : n);
        break;
    }
    case 'S':
    case 'T': {
        const region r = current_region(term);
        scroll_lines(term, r.top, r.bottom, final == 'S' ? n : -n);
        break;
    }
    case 'b':
        for (int k = 0; k < std::min(n, 65535); ++k)
            put_glyph(term, term.last_code);
        return; // the repeat keeps a wrap pending as the glyphs did
    case 'r':
        term.region_top = arg(0, 1) - 1;
        term.region_bottom = arg(1, term.height) - 1;
        term.row = 0;
        term.col = 0;
        break;
    case 's': term.saved_row = term.row; term.saved_col = term.col; break;
    case 'u': term.row = term.saved_row; term.col = term.saved_col; break;
    case 'm': set_pen(term, p); return;
    default: return;
    }
    term.wrap_pending = false;
}

static void escape(terminal_state& term, char c)
{
    switch (c) {
    case '7': term.saved_row = term.row; term.saved_col = term.col; break;
    case '8': term.row = term.saved_row; term.col = term.saved_col; term.wrap_pending = false; break;
    case 'M': reverse_index(term); break;
    case 'D': line_feed(term); break;
    case 'E': term.col = 0; line_feed(term); break;
    case 'c': terminal_reset(term, term.width, term.height); break;
    default: break;
    }
}

static void control(terminal_state& term, unsigned char c)
{
    switch (c) {
    case '\r': term.col = 0; term.wrap_pending = false; break;
    case '\n':
    case '\v':
    case '\f': line_feed(term); break;
    case '\b':
        if (term.col > 0)
            --term.col;
        term.wrap_pending = false;
        break;
    case '\t': term.col = std::min((term.col / 8 + 1) * 8, term.width - 1); break;
    default: break;
    }
}

static std::size_t utf8_length(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    return 2;
}

void terminal_feed(terminal_state& term, std::string_view bytes)
{
    std::string& pending = term.pending;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (pending.empty()) {
            if (b == 0x1B || b >= 0xC0)
                pending += ch;
            else if (b < 0x20 || b == 0x7F)
                control(term, b);
            else if (b < 0x80)
                put_glyph(term, b);
            else
                put_glyph(term, '?'); // a stray continuation byte
            continue;
        }
        if (pending[0] != '\x1b') {
            // A UTF-8 character.
            if ((b & 0xC0) != 0x80) {
                pending.clear();
                put_glyph(term, '?');
                terminal_feed(term, std::string_view(&ch, 1));
                continue;
            }
            pending += ch;
            if (pending.size() == utf8_length(static_cast<unsigned char>(pending[0]))) {
                const auto* s = reinterpret_cast<const unsigned char*>(pending.data());
                std::uint32_t cp;
                if (pending.size() == 2)
                    cp = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
                else if (pending.size() == 3)
                    cp = (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
                else
                    cp = (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
                pending.clear();
                put_glyph(term, code_of(cp));
            }
            continue;
        }
        pending += ch;
        const char kind = pending[1];
        if (pending.size() == 2) {
            if (kind != '[' && kind != ']' && kind != 'P' && kind != '(' && kind != ')') {
                pending.clear();
                escape(term, kind);
            }
        } else if (kind == '[') {
            if (b >= 0x40 && b <= 0x7E) {
                const std::string sequence = pending;
                pending.clear();
                csi(term, sequence);
            } else if (pending.size() > 256) {
                pending.clear();
            }
        } else if (kind == ']' || kind == 'P') {
            const bool bel = b == 0x07;
            const bool st = pending.size() >= 4 && pending[pending.size() - 2] == '\x1b' && ch == '\\';
            if (bel || st || pending.size() > 4096)
                pending.clear();
        } else {
            pending.clear(); // ESC ( X: a character set, passed over
        }
    }
}

page_picture terminal_page(const terminal_state& term)
{
    page_picture page;
    const int top = std::max(0, (term.height - page_rows) / 2);
    const int left = std::max(0, (term.width - page_cols) / 2);
    for (int row = 0; row < page_rows; ++row)
        for (int col = 0; col < page_cols; ++col) {
            terminal_cell c{};
            if (top + row < term.height && left + col < term.width)
                c = term.cells[static_cast<std::size_t>(top + row) * term.width + left + col];
            page.cells[(row * page_cols + col) * 2] = c.code;
            page.cells[(row * page_cols + col) * 2 + 1] = c.attribute;
        }
    page.cursor_row = term.row - top;
    page.cursor_col = term.col - left;
    page.cursor_shown = term.cursor_shown;
    return page;
}

} // namespace tesseline::shot
