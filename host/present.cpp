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

// The terminal's cursor and pen while a picture is being made.
struct terminal_now {
    int row, col; // -1: not known
    std::uint32_t pen;
    bool pen_known;
};

static void set_pen(terminal_now& t, std::string& out, std::uint32_t pen)
{
    if (t.pen_known && t.pen == pen)
        return;
    seq s;
    sgr_change(s, t.pen, t.pen_known, pen);
    out.append(s.bytes, static_cast<std::size_t>(s.length));
    t.pen = pen;
    t.pen_known = true;
}

static void move_to(terminal_now& t, std::string& out, int r, int c)
{
    seq s;
    cursor_move(s, t.row, t.col, r, c);
    out.append(s.bytes, static_cast<std::size_t>(s.length));
    t.row = r;
    t.col = c;
}

// Sends a look at the cursor, which stands on column c.
static void put_look(terminal_now& t, std::string& out, int c, std::uint32_t look)
{
    set_pen(t, out, look >> 8);
    const glyph_bytes& g = tables.out_of[look & 0xFF];
    out.append(g.bytes, g.length);
    // After the last column the cursor stays there (an 80-column terminal with
    // auto-wrap off) or moves past it (a wider one): its column is not known.
    t.col = c + 1 < screen_cols ? c + 1 : -1;
}

// A look that an erase gives: a blank without blink or underline, which an
// erase does not draw.
static bool erasable(std::uint32_t look)
{
    return (look & 0xFF) == 0x20 && (look & ((pen_blink | pen_underline) << 8)) == 0;
}

constexpr std::uint32_t any_pen = 0xFFFFFFFFu;

// Sends the changed cells of the rows marked, in reading order: all of them
// (only == any_pen), or those drawn in pen only.  shown is what the terminal
// showed before the picture, next what it is to show.  Between two cells the
// cursor moves by the cheapest way, or the cells in between are written again
// where that is shorter: any of them when all are sent, since those already
// show their new looks; with one pen only those that are unchanged and in that
// pen.  A long run of one blank is erased where the style allows.
static void send_cells(terminal_now& t, std::string& out, const std::uint32_t* shown, const std::uint32_t* next,
                       const bool* row_changed, std::uint32_t only, bool erase)
{
    for (int r = 0; r < screen_rows; ++r) {
        if (!row_changed[r])
            continue;
        const std::uint32_t* was = shown + r * screen_cols;
        const std::uint32_t* row = next + r * screen_cols;
        for (int c = 0; c < screen_cols; ++c) {
            const std::uint32_t look = row[c];
            if (look == was[c] || (only != any_pen && (look >> 8) != only))
                continue;
            const std::uint32_t pen = look >> 8;
            // Writing the cells between the cursor and this one, against a move.
            int rewrite = -1;
            if (t.row == r && t.col >= 0 && t.col < c && c - t.col <= 12) {
                std::uint32_t p = t.pen;
                bool known = t.pen_known;
                rewrite = 0;
                for (int k = t.col; k < c; ++k) {
                    const std::uint32_t between = row[k];
                    if (only != any_pen && (between != was[k] || (between >> 8) != only)) {
                        rewrite = -1;
                        break;
                    }
                    rewrite += sgr_length(p, known, between >> 8) + tables.out_of[between & 0xFF].length;
                    p = between >> 8;
                    known = true;
                }
                if (rewrite >= 0)
                    rewrite += sgr_length(p, known, pen);
            }
            if (rewrite >= 0 && rewrite < move_length(t.row, t.col, r, c) + sgr_length(t.pen, t.pen_known, pen)) {
                for (int k = t.col; k < c; ++k)
                    put_look(t, out, k, row[k]);
            } else {
                move_to(t, out, r, c);
            }
            if (erase && erasable(look)) {
                int run = 1;
                while (c + run < screen_cols && row[c + run] == look)
                    ++run;
                // CSI n X, then (unless the run ends the row) a step right
                // past it, against writing every blank of the run.
                if (3 + digit_count(run) + (c + run < screen_cols ? 4 : 0) < run) {
                    set_pen(t, out, pen);
                    seq s;
                    s.add("\x1b[", 2);
                    s.number(run);
                    s.add('X');
                    out.append(s.bytes, static_cast<std::size_t>(s.length));
                    c += run - 1;
                    continue;
                }
            }
            put_look(t, out, c, look);
        }
    }
}

// A run of changed cells of one row in one pen.
struct span {
    std::uint8_t row, first, last;
    std::uint16_t pen;
};

// Sends the spans of one pen after another, in the order of pens given, each
// pen's spans in reading order.  Between two spans the cursor moves, or the
// cells in between are written again where they are unchanged, in the same
// pen, and that is shorter.  A long run of one blank is erased where the style
// allows.
static void send_spans(terminal_now& t, std::string& out, const std::uint32_t* shown, const std::uint32_t* next,
                       const span* spans, const int* order, int count, bool erase)
{
    for (int i = 0; i < count; ++i) {
        const span& s = spans[order[i]];
        const int r = s.row;
        const std::uint32_t* was = shown + r * screen_cols;
        const std::uint32_t* row = next + r * screen_cols;
        const std::uint32_t pen = s.pen;
        int c = s.first;
        int rewrite = -1;
        if (t.row == r && t.col >= 0 && t.col < c && c - t.col <= 12) {
            rewrite = sgr_length(t.pen, t.pen_known, pen);
            for (int k = t.col; k < c; ++k) {
                if (row[k] != was[k] || (row[k] >> 8) != pen) {
                    rewrite = -1;
                    break;
                }
                rewrite += tables.out_of[row[k] & 0xFF].length;
            }
        }
        if (rewrite >= 0 && rewrite < move_length(t.row, t.col, r, c) + sgr_length(t.pen, t.pen_known, pen)) {
            for (int k = t.col; k < c; ++k)
                put_look(t, out, k, row[k]);
        } else {
            move_to(t, out, r, c);
        }
        for (; c <= s.last; ++c) {
            const std::uint32_t look = row[c];
            if (erase && erasable(look)) {
                int run = 1;
                while (c + run < screen_cols && row[c + run] == look)
                    ++run;
                if (3 + digit_count(run) + (c + run < screen_cols ? 4 : 0) < run) {
                    set_pen(t, out, pen);
                    seq e;
                    e.add("\x1b[", 2);
                    e.number(run);
                    e.add('X');
                    out.append(e.bytes, static_cast<std::size_t>(e.length));
                    // The erase leaves the cursor where it was; the rest of
                    // the span (if any) is reached by a move.
                    const int resume = c + run;
                    if (resume <= s.last)
                        move_to(t, out, r, resume);
                    c = resume - 1;
                    continue;
                }
            }
            put_look(t, out, c, look);
        }
    }
}

// The cursor to where the picture has it, or left where it is when hidden.
static void place_cursor(terminal_now& t, std::string& out, bool cursor_on, int cursor_row, int cursor_col)
{
    if (cursor_on)
        move_to(t, out, cursor_row, cursor_col);
}

// Scratch space of one picture: the new looks, and the two ways of sending them.
static struct {
    std::uint32_t next[screen_rows * screen_cols];
    bool row_changed[screen_rows];
    span spans[screen_rows * screen_cols];
    int order[screen_rows * screen_cols];
    int pen_group[1u << 10];   // pen -> 1 + its place among the picture's pens; 0: not among them
    int group_start[1u << 10]; // counting sort of the spans by pen
    std::uint32_t pens[1u << 10];
    std::string by_row, by_pen;
} scratch;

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
    }
    state.known = true;
    state.monochrome = monochrome;
    state.style = style;

    if (!cursor_on && state.cursor_shown != 0) {
        out += "\x1b[?25l"; // hidden first, so it is not seen wandering while the cells are drawn
        state.cursor_shown = 0;
    }

    // The new looks of the rows whose bytes changed, their changed cells as
    // spans of one pen, and the pens in order of first appearance.
    int pen_count = 0, span_count = 0, pen_changes = 0;
    std::uint32_t last_pen = state.pen_known ? state.pen : pen_default;
    for (int r = 0; r < screen_rows; ++r) {
        const std::uint8_t* row_bytes = page + r * screen_cols * 2;
        const std::uint32_t* shown = state.looks + r * screen_cols;
        std::uint32_t* next = scratch.next + r * screen_cols;
        scratch.row_changed[r] = false;
        if (!restyled && std::memcmp(state.page + r * screen_cols * 2, row_bytes, screen_cols * 2) == 0) {
            std::memcpy(next, shown, sizeof(std::uint32_t) * screen_cols);
            continue;
        }
        for (int c = 0; c < screen_cols; ++c) {
            const std::uint8_t ch = row_bytes[2 * c], attribute = row_bytes[2 * c + 1];
            const std::uint32_t look = (invisible(attribute, monochrome) ? std::uint32_t{0x20} : tables.glyph_of[ch]) |
                                       tables.pen_of[attribute] << 8;
            next[c] = look;
            if (look == shown[c])
                continue;
            scratch.row_changed[r] = true;
            const std::uint32_t pen = look >> 8;
            if (span_count > 0) {
                span& last = scratch.spans[span_count - 1];
                if (last.row == r && last.last + 1 == c && last.pen == pen) {
                    last.last = static_cast<std::uint8_t>(c);
                    continue;
                }
            }
            scratch.spans[span_count++] = span{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c),
                                               static_cast<std::uint8_t>(c), static_cast<std::uint16_t>(pen)};
            if (pen != last_pen)
                ++pen_changes;
            last_pen = pen;
            if (scratch.pen_group[pen] == 0) {
                scratch.pens[pen_count++] = pen;
                scratch.pen_group[pen] = pen_count;
            }
        }
    }

    // Two ways: every changed cell in reading order, or the spans of one pen
    // after another (the terminal's own pen first), which spends moves to save
    // pen changes.  The shorter is sent.  Grouping cannot win when reading
    // order changes the pen no more often than grouping would.
    const terminal_now before{state.cursor_row, state.cursor_col, state.pen, state.pen_known};
    terminal_now by_row = before;
    scratch.by_row.clear();
    send_cells(by_row, scratch.by_row, state.looks, scratch.next, scratch.row_changed, any_pen, style.erase);
    place_cursor(by_row, scratch.by_row, cursor_on, cursor_row, cursor_col);
    terminal_now chosen = by_row;
    const std::string* bytes = &scratch.by_row;
    const bool starts_in_pen = before.pen_known && pen_count > 0 && scratch.pen_group[before.pen & 0x3FF] > 0 &&
                               (before.pen & pen_default) == 0;
    if (pen_changes > pen_count - (starts_in_pen ? 1 : 0)) {
        if (starts_in_pen) {
            const int at = scratch.pen_group[before.pen] - 1;
            std::swap(scratch.pens[0], scratch.pens[at]);
        }
        for (int i = 0; i < pen_count; ++i) {
            scratch.group_start[i] = 0;
            scratch.pen_group[scratch.pens[i]] = i + 1;
        }
        for (int i = 0; i < span_count; ++i)
            ++scratch.group_start[scratch.pen_group[scratch.spans[i].pen] - 1];
        for (int i = 0, sum = 0; i < pen_count; ++i) {
            const int n = scratch.group_start[i];
            scratch.group_start[i] = sum;
            sum += n;
        }
        for (int i = 0; i < span_count; ++i)
            scratch.order[scratch.group_start[scratch.pen_group[scratch.spans[i].pen] - 1]++] = i;
        terminal_now by_pen = before;
        scratch.by_pen.clear();
        send_spans(by_pen, scratch.by_pen, state.looks, scratch.next, scratch.spans, scratch.order, span_count,
                   style.erase);
        place_cursor(by_pen, scratch.by_pen, cursor_on, cursor_row, cursor_col);
        if (scratch.by_pen.size() < scratch.by_row.size()) {
            chosen = by_pen;
            bytes = &scratch.by_pen;
        }
    }
    for (int i = 0; i < pen_count; ++i)
        scratch.pen_group[scratch.pens[i]] = 0;
    out += *bytes;
    state.cursor_row = chosen.row;
    state.cursor_col = chosen.col;
    state.pen = chosen.pen;
    state.pen_known = chosen.pen_known;
    std::memcpy(state.looks, scratch.next, sizeof scratch.next);
    std::memcpy(state.page, page, page_bytes);

    if (cursor_on && state.cursor_shown != 1) {
        out += "\x1b[?25h";
        state.cursor_shown = 1;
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
