// tools/shot/terminal.cpp -- the terminal in memory reading what the terminal
// host sends: escape sequences, control characters and UTF-8, each turned
// into what it does to the cells (terminal_cells.cpp), and the page it shows.
// SPDX-License-Identifier: MIT
//
// Understood (CSI is ESC [): CR LF BS TAB; ESC 7 / ESC 8, ESC M, ESC D, ESC E,
// ESC c; CSI H f A B C D E F G d (moves), J K X (erases), @ P (insert,
// delete cells), L M S T (lines), b (repeat), r (scroll region), s u,
// m (the pen: 0, 1 22 (bold: 30-37 bright), 4 24, 5 25, 30-37 39 40-47 49
// 90-97 100-107, 38/48 with 5;n or 2;r;g;b), ? h / ? l for 7 (wrap), 25
// (cursor), 2026 (synchronized pictures), 47 1047 1049 (the alternate
// screen), and CSI ... $ v (a rectangle copy).  Other sequences, OSC and DCS strings are passed over.

#include <algorithm>

#include "tools/shot/shot.h"

namespace tesseline::shot {

// ---- Sequences ---------------------------------------------------------------------------

static void set_mode(terminal_state& term, int mode, bool on)
{
    switch (mode) {
    case 7: term.autowrap = on; break;
    case 25: term.cursor_shown = on; break;
    // read_recording looks at this flag after each event and takes no page while it is set.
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

// The sequence comes whole from terminal_feed, at least ESC [ and a final byte. It is split into
// marker, parameters, intermediates and final; whatever is not known returns without touching the
// terminal.
static void csi(terminal_state& term, const std::string& sequence)
{
    // sequence: ESC [ [private] params [intermediates] final
    std::size_t i = 2;
    // The marker characters lie below 0x40, where final bytes begin, so this step cannot swallow
    // the final.
    char marker = 0;
    if (i < sequence.size() && std::string_view("?<=>").find(sequence[i]) != std::string_view::npos)
        marker = sequence[i++];
    std::vector<int> p;
    bool has_digit = false;
    int value = 0;
    for (; i < sequence.size(); ++i) {
        const char c = sequence[i];
        if (c >= '0' && c <= '9') {
            // The cap is applied at each digit, so a long run of them cannot overflow the int;
            // later clamps bring the value down to the screen.
            value = std::min(value * 10 + (c - '0'), 100000);
            has_digit = true;
        } else if (c == ';' || c == ':') {
            // An empty parameter is kept as 0 to hold its place: ";5" gives 0, 5.
            p.push_back(has_digit ? value : 0);
            value = 0;
            has_digit = false;
        } else {
            break;
        }
    }
    // A sequence without parameters leaves p empty, but a trailing separator counts one more: "5;"
    // gives 5, 0.
    if (has_digit || !p.empty())
        p.push_back(has_digit ? value : 0);
    std::string intermediates;
    for (; i + 1 < sequence.size(); ++i)
        intermediates += sequence[i];
    const char final = sequence.back();
    // Counts and positions treat 0 like a missing parameter, so both give the fallback. The erases
    // need the 0 itself and use raw.
    auto arg = [&](std::size_t k, int fallback) { return k < p.size() && p[k] > 0 ? p[k] : fallback; };
    auto raw = [&](std::size_t k) { return k < p.size() ? p[k] : 0; };

    if (marker == '?') {
        // One sequence may name several modes, and each is set or reset in turn.
        if (intermediates.empty() && (final == 'h' || final == 'l'))
            for (const int mode : p)
                set_mode(term, mode, final == 'h');
        // Every other private sequence ends here, so that its final letter is not taken for the
        // plain command of the same letter below.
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
        // Positions are sent from 1 and kept from 0: "5;10" puts the cursor at row 4, column 9.
        // The clamp comes before the subtraction, so a position beyond the screen lands on its
        // last row or column.
        term.row = std::min(arg(0, 1), term.height) - 1;
        term.col = std::min(arg(1, 1), term.width) - 1;
        break;
    // The four moves stop at the edges of the screen, not at those of the scroll region, and never
    // scroll.
    case 'A': term.row = std::max(term.row - n, 0); break;
    case 'B': term.row = std::min(term.row + n, term.height - 1); break;
    case 'C': term.col = std::min(term.col + n, term.width - 1); break;
    case 'D': term.col = std::max(term.col - n, 0); break;
    case 'E':
        term.row = std::min(term.row + n, term.height - 1);
        term.col = 0;
        break;
    case 'F':
        term.row = std::max(term.row - n, 0);
        term.col = 0;
        break;
    case 'G': term.col = std::min(n, term.width) - 1; break;
    case 'd': term.row = std::min(n, term.height) - 1; break;
    case 'J': {
        const int how = raw(0);
        // 0 erases from the cursor to the end, 1 from the start up to and including the cursor's
        // cell, and any other value the whole screen. The cursor stays where it is.
        if (how == 0) {
            erase_cells(term, term.row, term.col, term.width);
            for (int row = term.row + 1; row < term.height; ++row)
                erase_cells(term, row, 0, term.width);
        } else if (how == 1) {
            for (int row = 0; row < term.row; ++row)
                erase_cells(term, row, 0, term.width);
            erase_cells(term, term.row, 0, term.col + 1);
        } else {
            for (int row = 0; row < term.height; ++row)
                erase_cells(term, row, 0, term.width);
        }
        break;
    }
    case 'K': {
        const int how = raw(0);
        if (how == 0)
            erase_cells(term, term.row, term.col, term.width);
        else if (how == 1)
            erase_cells(term, term.row, 0, term.col + 1);
        else
            erase_cells(term, term.row, 0, term.width);
        break;
    }
    case 'X': erase_cells(term, term.row, term.col, term.col + n); break;
    case '@': {
        // The count is cut to the cells left in the row, so the copy stays inside it. At column 70
        // of 80 with n = 3, columns 73 to 79 take what stood in 70 to 76, then 70 to 72 are
        // erased.
        const int count = std::min(n, term.width - term.col);
        // The copy runs from the right because source and target overlap; from the left it would
        // repeat the first cells along the row.
        for (int col = term.width - 1; col >= term.col + count; --col)
            cell_at(term, term.row, col) = cell_at(term, term.row, col - count);
        erase_cells(term, term.row, term.col, term.col + count);
        break;
    }
    case 'P': {
        const int count = std::min(n, term.width - term.col);
        // Here the cells move left, so the copy runs from the left for the same reason. At column
        // 70 of 80 with n = 3, columns 70 to 76 take 73 to 79, and the last three are erased.
        for (int col = term.col; col < term.width - count; ++col)
            cell_at(term, term.row, col) = cell_at(term, term.row, col + count);
        erase_cells(term, term.row, term.width - count, term.width);
        break;
    }
    case 'L': insert_lines(term, n); break;
    case 'M': insert_lines(term, -n); break;
    case 'S': scroll_screen(term, n); break;
    case 'T': scroll_screen(term, -n); break;
    case 'b':
        // The glyph goes through put_glyph each time, as if it had been sent n times, with the
        // same wrapping.
        for (int k = 0; k < std::min(n, 65535); ++k)
            put_glyph(term, term.last_code);
        return; // the repeat keeps a wrap pending as the glyphs did
    case 'r':
        // Without parameters the region is the whole screen. Setting it also sends the cursor
        // home.
        term.region_top = arg(0, 1) - 1;
        term.region_bottom = arg(1, term.height) - 1;
        term.row = 0;
        term.col = 0;
        break;
    case 's':
        term.saved_row = term.row;
        term.saved_col = term.col;
        break;
    case 'u':
        term.row = term.saved_row;
        term.col = term.saved_col;
        break;
    // The pen does not move the cursor, so a wrap still pending stays so: a colour change after a
    // full row must not make the next glyph land on its last cell.
    case 'm': set_pen(term, p); return;
    default: return;
    }
    // The commands that break out of the switch cancel a pending wrap, so the next glyph goes
    // where the cursor now stands.
    term.wrap_pending = false;
}

static void escape(terminal_state& term, char c)
{
    switch (c) {
    case '7':
        term.saved_row = term.row;
        term.saved_col = term.col;
        break;
    case '8':
        term.row = term.saved_row;
        term.col = term.saved_col;
        term.wrap_pending = false;
        break;
    case 'M': reverse_index(term); break;
    case 'D': line_feed(term); break;
    case 'E':
        // The column is set before the feed; ESC D, the case above, feeds the line and leaves the
        // column to line_feed.
        term.col = 0;
        line_feed(term);
        break;
    case 'c': terminal_reset(term, term.width, term.height); break;
    default: break;
    }
}

static void control(terminal_state& term, unsigned char c)
{
    switch (c) {
    case '\r':
        term.col = 0;
        term.wrap_pending = false;
        break;
    case '\n':
    case '\v':
    case '\f': line_feed(term); break;
    case '\b':
        if (term.col > 0)
            --term.col;
        term.wrap_pending = false;
        break;
    // Stops lie every eight columns: column 5 goes to 8, and column 78 would go to 80 but stops at
    // 79 in a terminal 80 wide.
    case '\t': term.col = std::min((term.col / 8 + 1) * 8, term.width - 1); break;
    default: break;
    }
}

static std::size_t utf8_length(unsigned char lead)
{
    // It is asked only about bytes from 0xC0 up, as terminal_feed starts a character with no
    // others, so 2 is the right answer for what remains.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    return 2;
}

void terminal_feed(terminal_state& term, std::string_view bytes)
{
    // An empty pending means plain input; otherwise its first byte tells an escape sequence from a
    // UTF-8 character. It lives in the terminal, so either may be split between two events of a
    // recording.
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
                // The character broke off, so it shows as one '?'. The byte that broke it may
                // start something itself and is fed again; with pending now empty, that call goes
                // no deeper. E2 followed by A gives '?' and A.
                pending.clear();
                put_glyph(term, '?');
                terminal_feed(term, std::string_view(&ch, 1));
                continue;
            }
            pending += ch;
            if (pending.size() == utf8_length(static_cast<unsigned char>(pending[0]))) {
                const auto* s = reinterpret_cast<const unsigned char*>(pending.data());
                std::uint32_t cp;
                // The lead byte gives its low bits and each later byte six: E2 96 88 becomes
                // 0x2000 | 0x580 | 0x08 = 0x2588.
                if (pending.size() == 2)
                    cp = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
                else if (pending.size() == 3)
                    cp = (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
                else
                    cp = (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
                pending.clear();
                put_glyph(term, code_of_glyph(cp));
            }
            continue;
        }
        pending += ch;
        const char kind = pending[1];
        if (pending.size() == 2) {
            // These five open something longer and wait for more bytes; any other second byte
            // completes the sequence.
            if (kind != '[' && kind != ']' && kind != 'P' && kind != '(' && kind != ')') {
                pending.clear();
                escape(term, kind);
            }
        } else if (kind == '[') {
            if (b >= 0x40 && b <= 0x7E) {
                // csi takes its text by reference, so it gets a copy: clearing pending would
                // otherwise empty the sequence it is about to read.
                const std::string sequence = pending;
                pending.clear();
                csi(term, sequence);
            } else if (pending.size() > 256) {
                pending.clear();
            }
        } else if (kind == ']' || kind == 'P') {
            // Either string ends at BEL or at ESC \, which is seen one byte late as the last two
            // bytes of pending. The limit keeps a string that never ends from swallowing the rest
            // of the output.
            const bool bel = b == 0x07;
            const bool st = pending.size() >= 4 && pending[pending.size() - 2] == '\x1b' && ch == '\\';
            if (bel || st || pending.size() > 4096)
                pending.clear();
        } else {
            pending.clear(); // ESC ( X: a character set, passed over
        }
    }
}

page_picture terminal_page(const terminal_state& term, bool top_left)
{
    page_picture page;
    // A terminal 100 columns wide shows columns 10 to 89. One narrower than the page would give a
    // negative offset, so it is held at 0 and the page fills up with blank cells.
    const int top = top_left ? 0 : std::max(0, (term.height - page_rows) / 2);
    const int left = top_left ? 0 : std::max(0, (term.width - page_cols) / 2);
    for (int row = 0; row < page_rows; ++row)
        for (int col = 0; col < page_cols; ++col) {
            terminal_cell c{};
            if (top + row < term.height && left + col < term.width)
                c = term.cells[static_cast<std::size_t>(top + row) * term.width + left + col];
            page.cells[(row * page_cols + col) * 2] = c.code;
            page.cells[(row * page_cols + col) * 2 + 1] = c.attribute;
        }
    // The cursor moves by the same offset as the cells. Outside the part shown it comes out
    // negative or past the page, which page_picture takes as a cursor that is not seen.
    page.cursor_row = term.row - top;
    page.cursor_col = term.col - left;
    page.cursor_shown = term.cursor_shown;
    return page;
}

} // namespace tesseline::shot
