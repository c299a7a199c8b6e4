// host/present.cpp -- the presenter: each picture of the page sent to the
// terminal as the fewest bytes that change what it shows into it.
//
// Everything this file sends (CSI is ESC [):
//   CSI 0 m  CSI H  CSI 2 J   forget: default pen, home, clear the terminal
//   CSI r ; c H, CSI r H       cursor to row r, column c (1-based)
//   CSI n A / CSI A, ESC M     cursor up n / one (reverse index; never from the top row)
//   CSI n B / CSI B, LF        cursor down n / one (LF: output processing is off)
//   CSI n C / CSI C            cursor right n / one
//   CSI n D / CSI D, BS        cursor left n / one
//   CR                         cursor to the first column
//   CSI n X                    erase n cells from the cursor in the pen's background
//                              (only with present_style::erase); the cursor stays
//   CSI ... m                  the pen: 0 reset, 4 / 24 underline on / off,
//                              5 / 25 blink on / off, 30-37 90-97 foreground,
//                              40-47 100-107 background, 38;5;n 48;5;n 256 colours,
//                              38;2;r;g;b 48;2;r;g;b truecolor
//   CSI ? 25 h / CSI ? 25 l    show / hide the cursor
//   CSI ? 2026 h / l           begin / end a synchronized picture (with present_style::sync)
//   UTF-8 (or ASCII) glyphs of the cells.

#include <cstdio>
#include <cstring>

#include "host/host.h"

namespace tesseline {

// ---- Looks ------------------------------------------------------------------------
// A cell as the terminal shows it, packed into 32 bits: the glyph in bits 0-7
// (a code page 437 code, or the ASCII character in the ASCII rendering), and
// the pen above it.  Two cells with the same look show the same, whatever
// their bytes on the page, so only looks are compared.
//   pen bits 0-3 foreground, 4-7 background (palette index 0-15),
//   bit 8 blink, bit 9 underline, bit 10 the terminal's default colours
//   (only ever the terminal's pen, right after a reset).

constexpr std::uint32_t pen_blink = 1u << 8;
constexpr std::uint32_t pen_underline = 1u << 9;
constexpr std::uint32_t pen_default = 1u << 10;
// A look no cell ever has: the terminal's cell is not known.
constexpr std::uint32_t unknown_look = 0xFFFFFFFFu;

static std::uint32_t pen_fg(std::uint32_t pen) { return pen & 15u; }
static std::uint32_t pen_bg(std::uint32_t pen) { return (pen >> 4) & 15u; }

// The pen an attribute is shown with.  The colour adapter: foreground bits
// 0-3, background bits 4-6, bit 7 blink (or a bright background).  The
// monochrome adapter knows only normal, intense, underlined (foreground 1),
// reverse (70h) and invisible (00h, 08h, 80h, 88h), shown in grey and white
// on black.
static std::uint32_t attribute_pen(std::uint8_t attribute, bool monochrome, bool blink_as_bright)
{
    std::uint32_t fg, bg, extra = 0;
    if (!monochrome) {
        fg = attribute & 15u;
        bg = (attribute >> 4) & 7u;
    } else if ((attribute & 0x77) == 0x00) {
        return 7u; // invisible: a blank, and bit 7 does not make it blink
    } else if ((attribute & 0x77) == 0x70) {
        fg = 0;
        bg = 7;
    } else {
        fg = (attribute & 8) ? 15u : 7u;
        bg = 0;
        if ((attribute & 7) == 1)
            extra |= pen_underline;
    }
    if (attribute & 0x80) {
        if (blink_as_bright)
            bg += 8;
        else
            extra |= pen_blink;
    }
    return fg | bg << 4 | extra;
}

static bool invisible(std::uint8_t attribute, bool monochrome)
{
    return monochrome && (attribute & 0x77) == 0x00;
}

// ---- Tables of the style in force ---------------------------------------------------

struct glyph_bytes {
    char bytes[4];
    std::uint8_t length;
};

// Rebuilt only when the mode or style changes.
static struct {
    bool built = false;
    bool monochrome = false;
    present_style style;
    std::uint32_t pen_of[256];     // attribute -> pen
    std::uint8_t glyph_of[256];    // code -> glyph byte of the look
    glyph_bytes out_of[256];       // glyph byte -> what is sent
    char fg_param[16][20];         // SGR parameters of each colour
    char bg_param[16][20];
    std::uint8_t fg_length[16], bg_length[16];
} tables;

// The standard CGA/VGA text palette.
static const std::uint8_t palette_rgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
// The nearest colours of the 256-colour cube and grey ramp, so the palette
// does not depend on the terminal's theme (its first 16 colours would).
static const std::uint8_t palette_256[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                                             240, 63, 83, 87, 203, 207, 227, 231};

static std::uint8_t colour_param(char* to, bool background, int index, color_depth depth)
{
    int n = 0;
    switch (depth) {
    case color_depth::ansi16: {
        // The terminal's colour order is red in bit 0 and blue in bit 2: the
        // adapter's the other way round.
        const int ansi = (index & 8) | (index & 1) << 2 | (index & 2) | (index & 4) >> 2;
        n = std::snprintf(to, 20, "%d", (ansi < 8 ? 30 : 90 - 8) + ansi + (background ? 10 : 0));
        break;
    }
    case color_depth::ansi256:
        n = std::snprintf(to, 20, "%d;5;%d", background ? 48 : 38, palette_256[index]);
        break;
    case color_depth::truecolor:
        n = std::snprintf(to, 20, "%d;2;%d;%d;%d", background ? 48 : 38, palette_rgb[index][0],
                          palette_rgb[index][1], palette_rgb[index][2]);
        break;
    }
    return static_cast<std::uint8_t>(n);
}

static bool same_style(const present_style& a, const present_style& b)
{
    // sync changes only the wrapping, not what a cell looks like.
    return a.depth == b.depth && a.ascii == b.ascii && a.blink_as_bright == b.blink_as_bright &&
           a.erase == b.erase;
}

static void build_tables(bool monochrome, const present_style& style)
{
    if (tables.built && tables.monochrome == monochrome && same_style(tables.style, style))
        return;
    tables.built = true;
    tables.monochrome = monochrome;
    tables.style = style;
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        tables.pen_of[code] = attribute_pen(c, monochrome, style.blink_as_bright);
        tables.glyph_of[code] = style.ascii ? static_cast<std::uint8_t>(cp437_ascii(c)) : (code == 0 ? 0x20 : c);
        glyph_bytes& g = tables.out_of[code];
        if (style.ascii) {
            g.bytes[0] = static_cast<char>(code);
            g.length = 1;
        } else {
            const char* utf8 = cp437_utf8(c);
            g.length = static_cast<std::uint8_t>(std::strlen(utf8));
            std::memcpy(g.bytes, utf8, g.length);
        }
    }
    for (int i = 0; i < 16; ++i) {
        tables.fg_length[i] = colour_param(tables.fg_param[i], false, i, style.depth);
        tables.bg_length[i] = colour_param(tables.bg_param[i], true, i, style.depth);
    }
}

// ---- Small output helpers -----------------------------------------------------------

// A short sequence built on the stack before it is known to be the cheapest.
struct seq {
    char bytes[96];
    int length = 0;
    void add(const char* s, int n) { std::memcpy(bytes + length, s, static_cast<std::size_t>(n)); length += n; }
    void add(const char* s) { add(s, static_cast<int>(std::strlen(s))); }
    void add(char c) { bytes[length++] = c; }
    void number(int n)
    {
        char digits[12];
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0);
        while (k > 0)
            add(digits[--k]);
    }
};

static int digit_count(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4; }

// The SGR that turns pen from into pen to (from_known false: the terminal's
// pen is not known, so it is reset first).  Only the parts that change are
// sent: the colours are always given outright, so a reset is never shorter.
static void sgr_change(seq& s, std::uint32_t from, bool from_known, std::uint32_t to)
{
    if (from_known && from == to)
        return;
    s.add("\x1b[", 2);
    bool first = true;
    auto sep = [&] {
        if (!first)
            s.add(';');
        first = false;
    };
    if (!from_known) {
        s.add('0');
        first = false;
        from = pen_default;
    }
    const bool defaults = (from & pen_default) != 0;
    if (defaults || pen_fg(from) != pen_fg(to)) {
        sep();
        s.add(tables.fg_param[pen_fg(to)], tables.fg_length[pen_fg(to)]);
    }
    if (defaults || pen_bg(from) != pen_bg(to)) {
        sep();
        s.add(tables.bg_param[pen_bg(to)], tables.bg_length[pen_bg(to)]);
    }
    if ((from ^ to) & pen_blink) {
        sep();
        s.add((to & pen_blink) ? "5" : "25");
    }
    if ((from ^ to) & pen_underline) {
        sep();
        s.add((to & pen_underline) ? "4" : "24");
    }
    s.add('m');
}

static int sgr_length(std::uint32_t from, bool from_known, std::uint32_t to)
{
    if (from_known && from == to)
        return 0;
    seq s;
    sgr_change(s, from, from_known, to);
    return s.length;
}

// The cheapest way from the cursor (row, col; -1 where not known) to (r, c):
// an absolute move, or a vertical and a horizontal step of the shortest forms.
static void cursor_move(seq& s, int row, int col, int r, int c)
{
    if (row == r && col == c)
        return;
    // Absolute: CSI r ; c H, shortened where row or column is the first.
    const int absolute = r == 0 && c == 0 ? 3 : 3 + digit_count(r + 1) + (c > 0 ? 1 + digit_count(c + 1) : 0);
    int vertical = 0, horizontal = 0;
    bool relative = row >= 0;
    if (relative) {
        const int down = r - row;
        if (down > 0)
            vertical = down <= 3 ? down : 3 + digit_count(down);
        else if (down < 0)
            vertical = down == -1 ? 2 : 3 + digit_count(-down);
        const int carriage = 1 + (c == 0 ? 0 : c == 1 ? 3 : 3 + digit_count(c));
        horizontal = carriage;
        if (col >= 0) {
            const int right = c - col;
            int step = 0;
            if (right > 0)
                step = right == 1 ? 3 : 3 + digit_count(right);
            else if (right < 0)
                step = -right <= 3 ? -right : 3 + digit_count(-right);
            if (step < horizontal)
                horizontal = step;
        }
        relative = vertical + horizontal < absolute;
    }
    if (!relative) {
        s.add("\x1b[", 2);
        if (r != 0 || c != 0) {
            s.number(r + 1);
            if (c > 0) {
                s.add(';');
                s.number(c + 1);
            }
        }
        s.add('H');
        return;
    }
    const int down = r - row;
    if (down > 0 && down <= 3) {
        for (int i = 0; i < down; ++i)
            s.add('\n');
    } else if (down > 0) {
        s.add("\x1b[", 2);
        s.number(down);
        s.add('B');
    } else if (down == -1) {
        s.add("\x1bM", 2);
    } else if (down < 0) {
        s.add("\x1b[", 2);
        s.number(-down);
        s.add('A');
    }
    // Re-derive the horizontal choice made above, taking the step when it won.
    const int carriage = 1 + (c == 0 ? 0 : c == 1 ? 3 : 3 + digit_count(c));
    if (col >= 0 && col == c)
        return;
    if (col >= 0) {
        const int right = c - col;
        const int step = right > 0 ? (right == 1 ? 3 : 3 + digit_count(right))
                                   : (-right <= 3 ? -right : 3 + digit_count(-right));
        if (step < carriage) {
            if (right > 0) {
                s.add("\x1b[", 2);
                if (right > 1)
                    s.number(right);
                s.add('C');
            } else if (-right <= 3) {
                for (int i = 0; i < -right; ++i)
                    s.add('\b');
            } else {
                s.add("\x1b[", 2);
                s.number(-right);
                s.add('D');
            }
            return;
        }
    }
    s.add('\r');
    if (c > 0) {
        s.add("\x1b[", 2);
        if (c > 1)
            s.number(c);
        s.add('C');
    }
}

static int move_length(int row, int col, int r, int c)
{
    seq s;
    cursor_move(s, row, col, r, c);
    return s.length;
}

// ---- Presenting -------------------------------------------------------------------

void presenter_forget(presenter_state& state) { state.known = false; }

// Sends the cell's look at the cursor, which stands at (r, c).
static void put_cell(presenter_state& state, std::string& out, int r, int c, std::uint32_t look)
{
    const std::uint32_t pen = look >> 8;
    if (!state.pen_known || state.pen != pen) {
        seq s;
        sgr_change(s, state.pen, state.pen_known, pen);
        out.append(s.bytes, static_cast<std::size_t>(s.length));
        state.pen = pen;
        state.pen_known = true;
    }
    const glyph_bytes& g = tables.out_of[look & 0xFF];
    out.append(g.bytes, g.length);
    state.looks[r * screen_cols + c] = look;
    // After the last column the cursor stays there (an 80-column terminal with
    // auto-wrap off) or moves past it (a wider one): its column is not known.
    state.cursor_row = r;
    state.cursor_col = c + 1 < screen_cols ? c + 1 : -1;
}

// The cost of reaching column c of row r by writing the unchanged cells from
// the cursor's column on, then the pen of look: -1 where that is not possible.
static int rewrite_length(const presenter_state& state, int r, int c, std::uint32_t look)
{
    if (state.cursor_row != r || state.cursor_col < 0 || state.cursor_col >= c || c - state.cursor_col > 12)
        return -1;
    std::uint32_t pen = state.pen;
    bool known = state.pen_known;
    int bytes = 0;
    for (int k = state.cursor_col; k < c; ++k) {
        const std::uint32_t shown = state.looks[r * screen_cols + k];
        if (shown == unknown_look)
            return -1;
        bytes += sgr_length(pen, known, shown >> 8) + tables.out_of[shown & 0xFF].length;
        pen = shown >> 8;
        known = true;
    }
    return bytes + sgr_length(pen, known, look >> 8);
}

// A look that an erase gives: a blank without blink or underline, which an
// erase does not draw.
static bool erasable(std::uint32_t look)
{
    return (look & 0xFF) == 0x20 && (look & ((pen_blink | pen_underline) << 8)) == 0;
}

void present_picture(presenter_state& state, const std::uint8_t* page, int cursor_row, int cursor_col,
                     bool monochrome, const present_style& style, std::string& out)
{
    const bool cursor_on = cursor_row >= 0 && cursor_row < screen_rows && cursor_col >= 0 && cursor_col < screen_cols;
    const bool restyled = !state.known || state.monochrome != monochrome || !same_style(state.style, style);
    if (!restyled && state.want_row == cursor_row && state.want_col == cursor_col &&
        std::memcmp(state.page, page, page_bytes) == 0)
        return;
    build_tables(monochrome, style);

    const std::size_t start = out.size();
    if (style.sync)
        out += "\x1b[?2026h";
    const std::size_t body = out.size();

    bool compare_rows = true;
    if (!state.known) {
        // Nothing is known of what the terminal shows, nor of its pen: start
        // from a cleared terminal in its own colours, so whatever stands
        // beyond the picture (a larger terminal) is blank too.
        out += "\x1b[0m\x1b[H\x1b[2J";
        state.pen = pen_default;
        state.pen_known = true;
        state.cursor_row = 0;
        state.cursor_col = 0;
        state.cursor_shown = -1;
    }
    if (restyled) {
        for (auto& look : state.looks)
            look = unknown_look;
        compare_rows = false;
    }
    state.known = true;
    state.monochrome = monochrome;
    state.style = style;

    if (!cursor_on && state.cursor_shown != 0) {
        out += "\x1b[?25l"; // hidden first, so it is not seen wandering while the cells are drawn
        state.cursor_shown = 0;
    }

    std::uint32_t looks[screen_cols];
    for (int r = 0; r < screen_rows; ++r) {
        const std::uint8_t* row_bytes = page + r * screen_cols * 2;
        if (compare_rows && std::memcmp(state.page + r * screen_cols * 2, row_bytes, screen_cols * 2) == 0)
            continue;
        const std::uint32_t* shown = state.looks + r * screen_cols;
        int first = -1;
        for (int c = 0; c < screen_cols; ++c) {
            const std::uint8_t ch = row_bytes[2 * c], attribute = row_bytes[2 * c + 1];
            looks[c] = (invisible(attribute, monochrome) ? std::uint32_t{0x20} : tables.glyph_of[ch]) |
                       tables.pen_of[attribute] << 8;
            if (first < 0 && looks[c] != shown[c])
                first = c;
        }
        for (int c = first; c >= 0 && c < screen_cols; ++c) {
            const std::uint32_t look = looks[c];
            if (look == shown[c])
                continue;
            // Reach the cell: a cursor move, or writing the unchanged cells
            // in between when that is shorter.
            const int rewrite = rewrite_length(state, r, c, look);
            if (rewrite >= 0 &&
                rewrite < move_length(state.cursor_row, state.cursor_col, r, c) + sgr_length(state.pen, state.pen_known, look >> 8)) {
                for (int k = state.cursor_col; k < c; ++k)
                    put_cell(state, out, r, k, shown[k]);
            } else {
                seq s;
                cursor_move(s, state.cursor_row, state.cursor_col, r, c);
                out.append(s.bytes, static_cast<std::size_t>(s.length));
                state.cursor_row = r;
                state.cursor_col = c;
            }
            if (style.erase && erasable(look)) {
                int run = 1;
                while (c + run < screen_cols && looks[c + run] == look)
                    ++run;
                // CSI n X, then (unless the run ends the row) a step right
                // past it, against writing every blank of the run.
                const int erase_cost = 3 + digit_count(run) + (c + run < screen_cols ? 4 : 0);
                if (erase_cost < run) {
                    const std::uint32_t pen = look >> 8;
                    seq s;
                    sgr_change(s, state.pen, state.pen_known, pen);
                    s.add("\x1b[", 2);
                    s.number(run);
                    s.add('X');
                    out.append(s.bytes, static_cast<std::size_t>(s.length));
                    state.pen = pen;
                    state.pen_known = true;
                    for (int k = c; k < c + run; ++k)
                        state.looks[r * screen_cols + k] = look;
                    c += run - 1;
                    continue;
                }
            }
            put_cell(state, out, r, c, look);
        }
    }
    std::memcpy(state.page, page, page_bytes);

    if (cursor_on) {
        seq s;
        cursor_move(s, state.cursor_row, state.cursor_col, cursor_row, cursor_col);
        out.append(s.bytes, static_cast<std::size_t>(s.length));
        state.cursor_row = cursor_row;
        state.cursor_col = cursor_col;
        if (state.cursor_shown != 1) {
            out += "\x1b[?25h";
            state.cursor_shown = 1;
        }
    }
    state.want_row = cursor_row;
    state.want_col = cursor_col;

    if (style.sync) {
        if (out.size() == body)
            out.resize(start);
        else
            out += "\x1b[?2026l";
    }
}

} // namespace tesseline
