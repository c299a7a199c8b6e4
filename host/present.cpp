// host/present.cpp -- the presenter: each picture of the page sent to the
// terminal as the fewest bytes that change what it shows into it.
//
// Everything this file sends (CSI is ESC [):
//   CSI 0 m  CSI H  CSI 2 J   forget: default pen, home, clear the terminal (then,
//                              around a page smaller than the terminal, blanks
//                              in black: by a clear in black where the terminal
//                              erases in colour, else written out)
//   CSI r ; c H, CSI r H       cursor to row r, column c (1-based, the terminal's:
//                              the page's offset and band are added here alone)
//   CSI n A / CSI A, ESC M     cursor up n / one (reverse index; never from the top row)
//   CSI n B / CSI B, LF        cursor down n / one (LF: output processing is off)
//   CSI n C / CSI C            cursor right n / one
//   CSI n D / CSI D, BS        cursor left n / one
//   CR                         cursor to the first column
//   CSI n X                    erase n cells from the cursor in the pen's background
//                              (only with present_style::erase); the cursor stays
//   CSI n b / CSI b            the glyph just sent n times / once more (only with
//                              present_style::repeat, and for ASCII glyphs alone
//                              where the terminal repeats only those)
//   CSI ... m                  the pen: 0 reset, 4 / 24 underline on / off,
//                              5 / 25 blink on / off, 30-37 90-97 foreground,
//                              40-47 100-107 background, 38;5;n 48;5;n 256 colours,
//                              38;2;r;g;b 48;2;r;g;b truecolor
//   CSI ? 25 h / CSI ? 25 l    show / hide the cursor
//   CSI ? 2026 h / l           begin / end a synchronized picture (with present_style::sync)
//   CSI t ; l ; b ; r ; ; t' ; l' $ v
//                              copy rows t-b, columns l-r (inclusive, 1-based) of page 1
//                              to row t', column l' (DECCRA, only with present_style::copy);
//                              the cursor stays
//   CSI n P / CSI P            delete n cells at the cursor, the rest of the row moving left
//   CSI n @ / CSI @            insert n blanks at the cursor, the rest of the row moving right
//                              (both only with present_style::shift); the cursor stays
//   UTF-8 (or ASCII) glyphs of the cells.

#include <algorithm>
#include <cassert>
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
    bool blank_of[256];            // attribute -> shows no glyph (the monochrome adapter's invisible ones)
    bool hidden_of[256];           // attribute -> hidden in the host's blink-off phase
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
           a.erase == b.erase && a.repeat == b.repeat && a.host_blink == b.host_blink &&
           a.top_left == b.top_left;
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
        tables.blank_of[code] = invisible(c, monochrome);
        // The host blinks: the pen itself never blinks, and in the off phase
        // the cell shows its background alone (an underline blinks with it).
        tables.hidden_of[code] = style.host_blink && (tables.pen_of[code] & pen_blink) != 0;
        if (style.host_blink)
            tables.pen_of[code] &= ~pen_blink;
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

// Where bytes go: a string, or nowhere while an order is only being priced.
struct sink {
    std::string* out = nullptr;
    std::size_t length = 0;
    void add(const char* s, std::size_t n)
    {
        length += n;
        if (out)
            out->append(s, n);
    }
};

// A short sequence built on the stack.
struct seq {
    char bytes[64];
    int length = 0;
    void add(const char* s, int n)
    {
        std::memcpy(bytes + length, s, static_cast<std::size_t>(n));
        length += n;
    }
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
    // CSI, the count unless it is 1 (the default), and the final byte.
    void csi_count(int n, char final)
    {
        add("\x1b[", 2);
        if (n != 1)
            number(n);
        add(final);
    }
    void to(sink& s) const { s.add(bytes, static_cast<std::size_t>(length)); }
};

static int digit_count(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5; }
// The length of CSI n final, the count left out when it is 1.
static int csi_count_length(int n) { return n == 1 ? 3 : 3 + digit_count(n); }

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
        s.add((to & pen_blink) ? "5" : "25", (to & pen_blink) ? 1 : 2);
    }
    if ((from ^ to) & pen_underline) {
        sep();
        s.add((to & pen_underline) ? "4" : "24", (to & pen_underline) ? 1 : 2);
    }
    s.add('m');
}

// The length of what sgr_change sends, counted without building it.
static int sgr_length(std::uint32_t from, bool from_known, std::uint32_t to)
{
    if (from_known && from == to)
        return 0;
    int length = 3, parts = 0; // CSI ... m
    if (!from_known) {
        length += 1;
        ++parts;
        from = pen_default;
    }
    const bool defaults = (from & pen_default) != 0;
    if (defaults || pen_fg(from) != pen_fg(to))
        length += tables.fg_length[pen_fg(to)], ++parts;
    if (defaults || pen_bg(from) != pen_bg(to))
        length += tables.bg_length[pen_bg(to)], ++parts;
    if ((from ^ to) & pen_blink)
        length += (to & pen_blink) ? 1 : 2, ++parts;
    if ((from ^ to) & pen_underline)
        length += (to & pen_underline) ? 1 : 2, ++parts;
    return length + parts - 1;
}

// ---- Where the page stands ----------------------------------------------------------
// Cells and the cursor are kept in page rows and columns; only an absolute
// move or a return to the terminal's first column needs the terminal's own,
// and these two are the one place that maps them.

static page_view view_now; // the view of the picture being made

static int terminal_row(int page_row) { return page_row - view_now.first_row + view_now.top; }
static int terminal_col(int page_col) { return page_col + view_now.left; }

page_view view_of_page(int columns, int rows, bool top_left, int cursor_row)
{
    page_view view;
    if (columns < screen_cols || rows < least_rows) {
        view.rows = 0;
        return view;
    }
    view.left = top_left ? 0 : (columns - screen_cols) / 2;
    if (rows >= screen_rows) {
        view.top = top_left ? 0 : (rows - screen_rows) / 2;
        return view;
    }
    view.rows = rows;
    // The band switches whole between the top rows and the lowest: a cursor
    // below the top band needs the lowest; one off the screen counts as above.
    if (cursor_row >= rows && cursor_row < screen_rows)
        view.first_row = screen_rows - rows;
    return view;
}

// The ways down (LFs or CSI n B) and up (reverse index or CSI n A) by n rows.
static int vertical_length(int down)
{
    if (down > 0)
        return down <= 3 ? down : csi_count_length(down);
    if (down < 0)
        return down == -1 ? 2 : csi_count_length(-down);
    return 0;
}

// Along the row from column col (-1: not known) to c: a step (CSI n C, BS or
// CSI n D), or a carriage return and a step right.
static int horizontal_length(int col, int c, bool& carriage)
{
    const int from_left = 1 + (terminal_col(c) == 0 ? 0 : csi_count_length(terminal_col(c)));
    carriage = true;
    if (col < 0)
        return from_left;
    const int right = c - col;
    const int step = right > 0 ? csi_count_length(right) : right == 0 ? 0 : (-right <= 3 ? -right : csi_count_length(-right));
    if (step <= from_left) {
        carriage = false;
        return step;
    }
    return from_left;
}

static int absolute_length(int r, int c)
{
    const int tr = terminal_row(r), tc = terminal_col(c);
    return tr == 0 && tc == 0 ? 3 : 3 + digit_count(tr + 1) + (tc > 0 ? 1 + digit_count(tc + 1) : 0);
}

// The cheapest way from the cursor (row, col; -1 where not known) to (r, c):
// an absolute move (CSI r ; c H, shortened where it can be), or a vertical and
// a horizontal step of their shortest forms.
static void cursor_move(seq& s, int row, int col, int r, int c)
{
    if (row == r && col == c)
        return;
    bool carriage = true;
    const bool relative = row >= 0 && vertical_length(r - row) + horizontal_length(col, c, carriage) < absolute_length(r, c);
    if (!relative) {
        const int tr = terminal_row(r), tc = terminal_col(c);
        s.add("\x1b[", 2);
        if (tr != 0 || tc != 0) {
            s.number(tr + 1);
            if (tc > 0) {
                s.add(';');
                s.number(tc + 1);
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
        s.csi_count(down, 'B');
    } else if (down == -1) {
        s.add("\x1bM", 2);
    } else if (down < 0) {
        s.csi_count(-down, 'A');
    }
    if (carriage) {
        s.add('\r');
        if (terminal_col(c) > 0)
            s.csi_count(terminal_col(c), 'C');
    } else if (c > col) {
        s.csi_count(c - col, 'C');
    } else if (col - c <= 3) {
        for (int i = 0; i < col - c; ++i)
            s.add('\b');
    } else if (c < col) {
        s.csi_count(col - c, 'D');
    }
}

// The lengths of cursor moves in the view of the picture being made, kept in
// tables: each picture prices many moves, in each order it tries.
static struct {
    page_view view{-1, -1, -1, -1}; // the view they were made for
    std::uint8_t absolute[screen_rows][screen_cols];
    std::uint8_t from_left[screen_cols];    // a carriage return and a step right to the column
    std::uint8_t step[2 * screen_cols + 1]; // along the row, by (to - from) + screen_cols
    std::uint8_t vertical[2 * screen_rows + 1];
} move_costs;

static void build_move_costs()
{
    const page_view& v = view_now;
    if (v.first_row == move_costs.view.first_row && v.rows == move_costs.view.rows && v.top == move_costs.view.top &&
        v.left == move_costs.view.left)
        return;
    move_costs.view = v;
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_cols; ++c)
            move_costs.absolute[r][c] = static_cast<std::uint8_t>(absolute_length(r, c));
    bool carriage;
    for (int c = 0; c < screen_cols; ++c)
        move_costs.from_left[c] = static_cast<std::uint8_t>(horizontal_length(-1, c, carriage));
    for (int d = -screen_cols; d <= screen_cols; ++d) {
        const int step = d > 0 ? csi_count_length(d) : d == 0 ? 0 : (-d <= 3 ? -d : csi_count_length(-d));
        move_costs.step[d + screen_cols] = static_cast<std::uint8_t>(step);
    }
    for (int d = -screen_rows; d <= screen_rows; ++d)
        move_costs.vertical[d + screen_rows] = static_cast<std::uint8_t>(vertical_length(d));
}

// What cursor_move sends, counted from the tables.
static inline int move_length(int row, int col, int r, int c)
{
    if (row == r && col == c)
        return 0;
    const int absolute = move_costs.absolute[r][c];
    if (row < 0)
        return absolute;
    int along = move_costs.from_left[c];
    if (col >= 0 && move_costs.step[c - col + screen_cols] <= along)
        along = move_costs.step[c - col + screen_cols];
    const int relative = move_costs.vertical[r - row + screen_rows] + along;
    return relative < absolute ? relative : absolute;
}

// ---- Presenting -------------------------------------------------------------------

void presenter_forget(presenter_state& state) { state.known = false; }

void presenter_resize(presenter_state& state, int columns, int rows)
{
    if (state.columns == columns && state.rows == rows)
        return;
    state.columns = columns;
    state.rows = rows;
    state.known = false;
}

static bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void present_features(present_style& style, const std::string& term, bool inside_tmux, bool real_xterm)
{
    style.erase = false;
    style.repeat = repeat_glyphs::none;
    style.copy = false;
    // Every terminal known here inserts and deletes characters; a VT100 does not.
    style.shift = true;
    if (inside_tmux || starts_with(term, "tmux")) {
        // tmux erases in the background colour, but keeps the erased cells
        // with its default foreground, and that is what a capture of the pane
        // reads back: blanks are sent as blanks there, so every cell holds
        // its own colours.  It repeats a glyph only when it is ASCII (it
        // drops the repeat of any other).
        style.repeat = repeat_glyphs::ascii;
    } else if (starts_with(term, "screen")) {
        // GNU screen erases in the default colours unless told otherwise.
    } else if (term == "xterm-kitty" || starts_with(term, "foot")) {
        style.erase = true;
        style.repeat = repeat_glyphs::all;
    } else if (starts_with(term, "xterm")) {
        // The xterm look-alikes (VTE, Konsole, Alacritty, PuTTY, ...) erase in
        // colour, but not all of them repeat.
        style.erase = true;
        style.repeat = real_xterm ? repeat_glyphs::all : repeat_glyphs::none;
    } else if (term == "linux" || starts_with(term, "rxvt") || starts_with(term, "alacritty") ||
               starts_with(term, "vte") || starts_with(term, "gnome") || starts_with(term, "konsole") ||
               starts_with(term, "st-") || term == "st" || starts_with(term, "putty") || starts_with(term, "wezterm")) {
        style.erase = true;
    } else {
        style.shift = false;
    }
}

// The terminal's cursor and pen while a picture is being made.
struct terminal_now {
    int row, col; // -1: not known
    std::uint32_t pen;
    bool pen_known;
};

[[gnu::always_inline]] static inline void set_pen(terminal_now& t, sink& out, std::uint32_t pen)
{
    if (t.pen_known && t.pen == pen)
        return;
    if (!out.out) { // only priced
        out.length += static_cast<std::size_t>(sgr_length(t.pen, t.pen_known, pen));
        t.pen = pen;
        t.pen_known = true;
        return;
    }
    seq s;
    sgr_change(s, t.pen, t.pen_known, pen);
    s.to(out);
    t.pen = pen;
    t.pen_known = true;
}

[[gnu::always_inline]] static inline void move_to(terminal_now& t, sink& out, int r, int c)
{
    if (!out.out) { // only priced
        out.length += static_cast<std::size_t>(move_length(t.row, t.col, r, c));
        t.row = r;
        t.col = c;
        return;
    }
    seq s;
    cursor_move(s, t.row, t.col, r, c);
    s.to(out);
    t.row = r;
    t.col = c;
}

// The column after a write that ended on column c.  After the last column
// the cursor stays there (an 80-column terminal with auto-wrap off) or moves
// past it (a wider one): its column is not known.
static int column_after(int c) { return c + 1 < screen_cols ? c + 1 : -1; }

// Sends a look at the cursor, which stands on column c.
[[gnu::always_inline]] static inline void put_look(terminal_now& t, sink& out, int c, std::uint32_t look)
{
    set_pen(t, out, look >> 8);
    const glyph_bytes& g = tables.out_of[look & 0xFF];
    out.add(g.bytes, g.length);
    t.col = column_after(c);
}

// A look that an erase gives: a blank without blink or underline, which an
// erase does not draw.
static bool erasable(std::uint32_t look)
{
    return (look & 0xFF) == 0x20 && (look & ((pen_blink | pen_underline) << 8)) == 0;
}

// A run of changed cells of one row in one pen, and what sending it costs once
// the cursor stands on its first cell in its pen: its bytes (in
// scratch.bodies) and the column the cursor is left on.
struct span {
    std::uint8_t row, first, last;
    std::uint16_t pen;
    int body_start, body_length;
    int end_col;
};

// Scratch space of one picture: the changed rows, the changed cells as
// spans, the orders tried; and for a picture sent as a move of the
// terminal's cells, the looks before it and after the move, the cells still
// to send then, and the plain picture's cheapest order meanwhile.
static struct {
    bool row_changed[screen_rows];
    span spans[screen_rows * screen_cols];
    int reading[screen_rows * screen_cols], serpentine[screen_rows * screen_cols],
        columns[screen_rows * screen_cols], grouped[screen_rows * screen_cols];
    std::uint32_t shown[screen_rows * screen_cols], moved[screen_rows * screen_cols];
    span rest[screen_rows * screen_cols];
    int plain_order[screen_rows * screen_cols], rest_order[screen_rows * screen_cols];
    bool row_shifted[screen_rows];
    int pen_group[1u << 10];   // pen -> 1 + its place among the picture's pens; 0: not among them
    int bucket[1u << 10];
    std::uint32_t pens[1u << 10];
    std::string bodies;
} scratch;

// The bytes of a span from its first cell on: the glyphs; a long run of one
// blank as an erase, and a run of one glyph as a repeat, where the style
// allows.  The pen is the span's already.
static void render_body(span& s, const std::uint32_t* next, bool erase, repeat_glyphs repeat)
{
    const std::uint32_t* row = next + s.row * screen_cols;
    sink out{&scratch.bodies};
    terminal_now t{s.row, s.first, s.pen, true};
    const std::size_t start = scratch.bodies.size();
    for (int c = s.first; c <= s.last; ++c) {
        const std::uint32_t look = row[c];
        if (erase && erasable(look)) {
            int run = 1;
            while (c + run <= s.last && row[c + run] == look)
                ++run;
            // CSI n X, then (unless the run ends the span) a step right past
            // it, against writing every blank of the run.
            if (csi_count_length(run) * (c + run <= s.last ? 2 : 1) < run) {
                seq e;
                e.csi_count(run, 'X');
                e.to(out);
                const int resume = c + run;
                if (resume <= s.last)
                    move_to(t, out, s.row, resume);
                c = resume - 1;
                continue;
            }
        }
        put_look(t, out, c, look);
        const int glyph_length = tables.out_of[look & 0xFF].length;
        if (repeat == repeat_glyphs::all || (repeat == repeat_glyphs::ascii && glyph_length == 1)) {
            int run = 0;
            while (c + 1 + run <= s.last && row[c + 1 + run] == look)
                ++run;
            // CSI n b right after the glyph, against sending it n times more.
            if (run > 0 && csi_count_length(run) < run * glyph_length) {
                seq e;
                e.csi_count(run, 'b');
                e.to(out);
                c += run;
                t.col = column_after(c);
            }
        }
    }
    s.body_start = static_cast<int>(start);
    s.body_length = static_cast<int>(scratch.bodies.size() - start);
    s.end_col = t.col;
}

// Sends the spans in the order given (or only prices them, with a sink of
// no string).  Before each span the cursor moves by the cheapest way, or, on
// the same row, the cells between are written where that is shorter: with
// their new looks, which is right whether or not they are drawn already.
// next is what the terminal is to show.
[[gnu::always_inline]] static inline void send_spans(terminal_now& t, sink& out, const std::uint32_t* next, const span* spans, const int* order,
                       int count)
{
    for (int i = 0; i < count; ++i) {
        const span& s = spans[order[i]];
        const int r = s.row, c = s.first;
        const std::uint32_t* row = next + r * screen_cols;
        int rewrite = -1;
        if (t.row == r && t.col >= 0 && t.col < c && c - t.col <= 12) {
            std::uint32_t p = t.pen;
            bool known = t.pen_known;
            rewrite = 0;
            for (int k = t.col; k < c; ++k) {
                rewrite += sgr_length(p, known, row[k] >> 8) + tables.out_of[row[k] & 0xFF].length;
                p = row[k] >> 8;
                known = true;
            }
            if (rewrite >= 0)
                rewrite += sgr_length(p, known, s.pen);
        }
        if (rewrite >= 0 && rewrite < move_length(t.row, t.col, r, c) + sgr_length(t.pen, t.pen_known, s.pen)) {
            for (int k = t.col; k < c; ++k)
                put_look(t, out, k, row[k]);
        } else {
            move_to(t, out, r, c);
        }
        set_pen(t, out, s.pen);
        out.length += static_cast<std::size_t>(s.body_length);
        if (out.out)
            out.out->append(scratch.bodies, static_cast<std::size_t>(s.body_start), static_cast<std::size_t>(s.body_length));
        t.col = s.end_col;
    }
}

// The cursor to where the picture has it, or left where it is when hidden.
static void place_cursor(terminal_now& t, sink& out, bool cursor_on, int cursor_row, int cursor_col)
{
    if (cursor_on)
        move_to(t, out, cursor_row, cursor_col);
}

// Orders of the spans.  Reading order; the same with every other row taken
// right to left (a frame's right edge then leads down to the next right
// edge); by first column, top to bottom (a frame's edges go straight down).
// turned is false when the second is the first again (no row has two
// spans); stacked false when no two spans start in one column, where going
// by columns has nothing to gain.
static void make_orders(const span* spans, int count, bool& turned, bool& stacked)
{
    turned = false;
    stacked = false;
    for (int i = 0; i < count; ++i)
        scratch.reading[i] = i;
    for (int i = 0, flip = 0; i < count;) {
        int end = i;
        while (end < count && spans[end].row == spans[i].row)
            ++end;
        turned = turned || (flip && end - i > 1);
        for (int k = i; k < end; ++k)
            scratch.serpentine[k] = flip ? end - 1 - (k - i) : k;
        flip ^= 1;
        i = end;
    }
    int* bucket = scratch.bucket;
    for (int c = 0; c <= screen_cols; ++c)
        bucket[c] = 0;
    for (int i = 0; i < count; ++i)
        stacked = ++bucket[spans[i].first + 1] > 1 || stacked;
    for (int c = 1; c <= screen_cols; ++c)
        bucket[c] += bucket[c - 1];
    for (int i = 0; i < count; ++i)
        scratch.columns[bucket[spans[i].first]++] = i;
}

// The order given, made stable by pen: the pens one after another, in the
// order of scratch.pens.
static const int* group_by_pen(const span* spans, const int* order, int count, int pen_count)
{
    int* bucket = scratch.bucket;
    for (int g = 0; g <= pen_count; ++g)
        bucket[g] = 0;
    for (int i = 0; i < count; ++i)
        ++bucket[scratch.pen_group[spans[i].pen]];
    for (int g = 1; g <= pen_count; ++g)
        bucket[g] += bucket[g - 1];
    for (int i = 0; i < count; ++i)
        scratch.grouped[bucket[scratch.pen_group[spans[order[i]].pen] - 1]++] = order[i];
    return scratch.grouped;
}

// The pens of the spans in order of first appearance (scratch.pens, and
// scratch.pen_group for each), the terminal's own pen first: the order that
// grouping by pen sends them in.  Returns how many there are.
static int collect_pens(const span* spans, int count, const terminal_now& t)
{
    int pen_count = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t pen = spans[i].pen;
        if (scratch.pen_group[pen] == 0) {
            scratch.pens[pen_count++] = pen;
            scratch.pen_group[pen] = pen_count;
        }
    }
    if (t.pen_known && (t.pen & pen_default) == 0 && pen_count > 1 && scratch.pen_group[t.pen] > 1) {
        const int at = scratch.pen_group[t.pen] - 1;
        std::swap(scratch.pens[0], scratch.pens[at]);
        scratch.pen_group[scratch.pens[0]] = 1;
        scratch.pen_group[scratch.pens[at]] = at + 1;
    }
    return pen_count;
}

// The changed cells may be sent in any order: each order of make_orders, as
// it is and grouped by pen, is priced from the terminal as it stands in
// from, up to the cursor placed.  Grouping by pen spends moves to save pen
// changes; the other orders save moves.  The cheapest order goes to
// order_out; its length is returned.
static std::size_t cheapest_order(const span* spans, int count, const terminal_now& from, const std::uint32_t* next,
                                  bool cursor_on, int cursor_row, int cursor_col, int* order_out)
{
    const int pen_count = collect_pens(spans, count, from);
    bool turned, stacked;
    make_orders(spans, count, turned, stacked);
    const int* orders[] = {scratch.reading, turned ? scratch.serpentine : nullptr, stacked ? scratch.columns : nullptr};
    const int* best = scratch.reading;
    bool best_grouped = false;
    std::size_t best_length = 0;
    bool priced = false;
    for (const int* order : orders) {
        for (const bool grouped : {false, true}) {
            if (!order || (grouped && pen_count < 2))
                continue;
            terminal_now t = from;
            sink dry;
            send_spans(t, dry, next, spans, grouped ? group_by_pen(spans, order, count, pen_count) : order, count);
            place_cursor(t, dry, cursor_on, cursor_row, cursor_col);
            if (!priced || dry.length < best_length) {
                best = order;
                best_grouped = grouped;
                best_length = dry.length;
                priced = true;
            }
        }
    }
    if (best_grouped)
        best = group_by_pen(spans, best, count, pen_count);
    std::memcpy(order_out, best, sizeof(int) * static_cast<std::size_t>(count));
    for (int i = 0; i < pen_count; ++i)
        scratch.pen_group[scratch.pens[i]] = 0;
    return best_length;
}

// The cells of rows top to bottom whose looks in from are not those of next,
// as spans of one pen, in reading order.  Returns how many.
static int collect_spans(const std::uint32_t* from, const std::uint32_t* next, int top, int bottom, span* spans)
{
    int count = 0;
    for (int r = top; r <= bottom; ++r) {
        const std::uint32_t* was = from + r * screen_cols;
        const std::uint32_t* now = next + r * screen_cols;
        if (std::memcmp(was, now, sizeof(std::uint32_t) * screen_cols) == 0)
            continue;
        for (int c = 0; c < screen_cols; ++c) {
            if (was[c] == now[c])
                continue;
            const std::uint32_t pen = now[c] >> 8;
            if (count > 0) {
                span& last = spans[count - 1];
                if (last.row == r && last.last + 1 == c && last.pen == pen) {
                    last.last = static_cast<std::uint8_t>(c);
                    continue;
                }
            }
            spans[count++] = span{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c),
                                  static_cast<std::uint8_t>(c), static_cast<std::uint16_t>(pen), 0, 0, 0};
        }
    }
    return count;
}

// ---- Moving the terminal's cells ---------------------------------------------------
// A window that slides one cell is, to the terminal, its cells moved one
// cell over plus the edge it uncovers.  The terminal can be told to move
// them: a rectangle copy where it has one, else along each row a delete of
// as many cells where they go to and an insert where they come from.  The
// delete comes first, so the insert pushes off the row's end only the blanks
// that the delete brought in there, and the rest of the row (past the
// picture too, on a wider terminal) ends as it was.  The cells the move
// leaves behind are unknown afterwards; they and whatever else the move did
// not give right are sent as usual.

// DECCRA of the part from its source to its place, the source page left to
// its default (1), the destination page left out.
static void send_copy(sink& out, const moved_part& m)
{
    seq s;
    s.add("\x1b[", 2);
    const int corners[6] = {terminal_row(m.top - m.down), terminal_col(m.left - m.right_by),
                            terminal_row(m.bottom - m.down), terminal_col(m.right - m.right_by),
                            terminal_row(m.top), terminal_col(m.left)};
    for (int i = 0; i < 6; ++i) {
        if (i == 4)
            s.add(';');
        if (i > 0)
            s.add(';');
        s.number(corners[i] + 1);
    }
    s.add("$v", 2);
    s.to(out);
}

static void copy_looks(const moved_part& m)
{
    for (int r = m.top; r <= m.bottom; ++r)
        std::memcpy(scratch.moved + r * screen_cols + m.left,
                    scratch.shown + (r - m.down) * screen_cols + m.left - m.right_by,
                    sizeof(std::uint32_t) * static_cast<std::size_t>(m.right - m.left + 1));
}

// Row r of the part along the row: the looks it leaves in scratch.moved.
static void shift_looks(int r, const moved_part& m)
{
    std::uint32_t* row = scratch.moved + r * screen_cols;
    std::memcpy(row + m.left, scratch.shown + r * screen_cols + m.left - m.right_by,
                sizeof(std::uint32_t) * static_cast<std::size_t>(m.right - m.left + 1));
    const int first = m.right_by > 0 ? m.left - m.right_by : m.right + 1;
    const int n = m.right_by > 0 ? m.right_by : -m.right_by;
    for (int c = first; c < first + n; ++c)
        row[c] = unknown_look;
}

static void send_shift(terminal_now& t, sink& out, int r, const moved_part& m)
{
    const int n = m.right_by > 0 ? m.right_by : -m.right_by;
    const int delete_at = m.right_by > 0 ? m.right - n + 1 : m.left;
    const int insert_at = m.right_by > 0 ? m.left - n : m.right + 1;
    seq s;
    move_to(t, out, r, delete_at);
    s.csi_count(n, 'P');
    s.to(out);
    move_to(t, out, r, insert_at);
    s.length = 0;
    s.csi_count(n, '@');
    s.to(out);
}

// The glyph bytes of the cells of row r, columns first to last, whose looks
// in from are not those of next.
static int row_bytes_to_send(const std::uint32_t* from, const std::uint32_t* next, int r, int first, int last)
{
    int bytes = 0;
    for (int c = first; c <= last; ++c)
        if (from[r * screen_cols + c] != next[r * screen_cols + c])
            bytes += tables.out_of[next[r * screen_cols + c] & 0xFF].length;
    return bytes;
}

// Plans a move of the terminal's cells for this picture: the part found
// moved, the looks after the move in scratch.moved (rows of the box), the
// rows shifted along in scratch.row_shifted, and the length of what makes
// the move, from the terminal as it stands in t (left as it is after it).
// False when there is nothing to move.
static bool plan_move(const present_style& style, const change_box& box, const std::uint32_t* next, terminal_now& t,
                      moved_part& part, std::size_t& length)
{
    if (!find_moved_part(scratch.shown, next, box, style.copy, part))
        return false;
    std::memcpy(scratch.moved + box.top * screen_cols, scratch.shown + box.top * screen_cols,
                sizeof(std::uint32_t) * screen_cols * static_cast<std::size_t>(box.bottom - box.top + 1));
    sink dry;
    if (style.copy) {
        send_copy(dry, part);
        copy_looks(part);
        length = dry.length;
        return true;
    }
    if (part.down != 0)
        return false;
    // A row is shifted only where that saves more glyph bytes than its delete
    // and insert take (six); the moves they need are left to the pricing of
    // the whole picture against the plain one.
    const int first = part.right_by > 0 ? part.left - part.right_by : part.left;
    const int last = part.right_by > 0 ? part.right : part.right - part.right_by;
    bool any = false;
    for (int r = 0; r < screen_rows; ++r)
        scratch.row_shifted[r] = false;
    for (int r = part.top; r <= part.bottom; ++r) {
        const int plain = row_bytes_to_send(scratch.shown, next, r, first, last);
        shift_looks(r, part);
        if (row_bytes_to_send(scratch.moved, next, r, first, last) + 6 < plain) {
            scratch.row_shifted[r] = true;
            any = true;
            send_shift(t, dry, r, part);
        } else {
            std::memcpy(scratch.moved + r * screen_cols, scratch.shown + r * screen_cols,
                        sizeof(std::uint32_t) * screen_cols);
        }
    }
    length = dry.length;
    return any;
}

// The pen of the blanks around the page: black, as the adapter's screen.
constexpr std::uint32_t surround_pen = 0x07;

// Clears the terminal, the cells around the page blank in black: by one clear
// in black where the terminal erases in colour, else a clear in its own
// colours and the blanks around the page written out.  The pen and the
// cursor are known afterwards where they can be.
static void clear_terminal(presenter_state& state, const page_view& view, std::string& out)
{
    const bool surrounded = state.columns > screen_cols || state.rows > view.rows;
    state.cursor_shown = -1;
    if (!surrounded || !state.style.erase) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        state.pen = pen_default;
        state.pen_known = true;
    } else {
        seq s;
        s.add("\x1b[H", 3);
        sgr_change(s, 0, false, surround_pen);
        s.add("\x1b[2J", 4);
        out.append(s.bytes, static_cast<std::size_t>(s.length));
        state.pen = surround_pen;
        state.pen_known = true;
    }
    // The cursor stands at the terminal's top left: the page's first cell,
    // unless the page stands away from it.
    const bool at_page = view.top == 0 && view.left == 0;
    state.cursor_row = at_page ? view.first_row : -1;
    state.cursor_col = at_page ? 0 : -1;
    if (!surrounded || state.style.erase)
        return;
    seq s;
    sgr_change(s, state.pen, state.pen_known, surround_pen);
    out.append(s.bytes, static_cast<std::size_t>(s.length));
    state.pen = surround_pen;
    auto blanks = [&](int row, int col, int count) {
        if (count <= 0)
            return;
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
        out.append(static_cast<std::size_t>(count), ' ');
    };
    const int right = view.left + screen_cols;
    for (int r = 0; r < state.rows; ++r) {
        if (r < view.top || r >= view.top + view.rows) {
            blanks(r, 0, state.columns);
        } else {
            blanks(r, 0, view.left);
            blanks(r, right, state.columns - right);
        }
    }
    state.cursor_row = -1;
    state.cursor_col = -1;
}

// The looks of what the terminal shows, after the band moved from the rows
// of from to those of to: each terminal row keeps what it shows, which is
// now the look of another page row; rows new to the band are not known.
static void move_band(presenter_state& state, const page_view& from, const page_view& to)
{
    std::uint32_t moved[screen_rows * screen_cols];
    for (int r = 0; r < screen_rows; ++r) {
        const int was = r - to.first_row + from.first_row;
        std::uint32_t* row = moved + r * screen_cols;
        if (was >= from.first_row && was < from.first_row + from.rows)
            std::memcpy(row, state.looks + was * screen_cols, sizeof(std::uint32_t) * screen_cols);
        else
            for (int c = 0; c < screen_cols; ++c)
                row[c] = unknown_look;
    }
    std::memcpy(state.looks, moved, sizeof moved);
    // The cursor's place in page rows changed with the band.
    state.cursor_row = -1;
    state.cursor_col = -1;
}

void present_picture(presenter_state& state, const std::uint8_t* page, int cursor_row, int cursor_col,
                     bool monochrome, const present_style& style, std::string& out, bool blink_off)
{
    const page_view view = view_of_page(state.columns, state.rows, style.top_left, cursor_row);
    if (view.rows == 0)
        return;
    // The page moved in the terminal: all it shows is to be drawn again.
    if (state.known && (view.top != state.view.top || view.left != state.view.left || view.rows != state.view.rows))
        state.known = false;
    blink_off = blink_off && style.host_blink;
    const bool cursor_on = cursor_row >= view.first_row && cursor_row < view.first_row + view.rows &&
                           cursor_col >= 0 && cursor_col < screen_cols;
    const bool restyled = !state.known || state.monochrome != monochrome || !same_style(state.style, style);
    const bool band_moved = !restyled && view.first_row != state.view.first_row;
    const bool rephased = !restyled && blink_off != state.blink_off;
    if (!restyled && !band_moved && !rephased && state.want_row == cursor_row && state.want_col == cursor_col &&
        std::memcmp(state.page, page, page_bytes) == 0)
        return;
    build_tables(monochrome, style);
    view_now = view;
    build_move_costs();
    // The looks are compared afresh, cell by cell, where the same bytes may
    // now show otherwise.
    const bool recompute = restyled || band_moved || rephased;

    const std::size_t start = out.size();
    if (style.sync)
        out += "\x1b[?2026h";
    const std::size_t body = out.size();

    if (restyled) {
        for (auto& look : state.looks)
            look = unknown_look;
        // The terminal's colours were set in the old style's terms.
        if ((state.pen & pen_default) == 0)
            state.pen_known = false;
    } else if (band_moved) {
        move_band(state, state.view, view);
    }
    state.monochrome = monochrome;
    state.style = style;
    if (!state.known) {
        // Nothing is known of what the terminal shows, nor of its pen: start
        // from a cleared terminal, so whatever stands beyond the picture (a
        // larger terminal) is blank too.
        clear_terminal(state, view, out);
    }
    state.known = true;
    state.view = view;
    state.blink_off = blink_off;
    // Moving the terminal's cells needs to know them all.
    const bool may_move = (style.copy || style.shift) && !restyled;
    if (may_move)
        std::memcpy(scratch.shown, state.looks, sizeof scratch.shown);

    if (!cursor_on && state.cursor_shown != 0) {
        out += "\x1b[?25l"; // hidden first, so it is not seen wandering while the cells are drawn
        state.cursor_shown = 0;
    }

    // The new looks of the rows whose bytes changed, and their changed cells
    // as spans of one pen.
    int span_count = 0, changed_cells = 0;
    for (int r = 0; r < screen_rows; ++r) {
        const std::uint8_t* row_bytes = page + r * screen_cols * 2;
        // The looks are updated in place: once the spans are known, only the
        // new looks are needed.
        std::uint32_t* looks = state.looks + r * screen_cols;
        // An unchanged row has no span, so its new looks are never read; nor
        // has a row the band leaves out.
        scratch.row_changed[r] = r >= view.first_row && r < view.first_row + view.rows &&
                                 (recompute || std::memcmp(state.page + r * screen_cols * 2, row_bytes, screen_cols * 2) != 0);
        if (!scratch.row_changed[r])
            continue;
        const std::uint8_t* old_bytes = state.page + r * screen_cols * 2;
        for (int c = 0; c < screen_cols; ++c) {
            // Four cells at a time while their bytes are as before: in the
            // same style, the same bytes show the same.
            if (!recompute && (c & 3) == 0) {
                std::uint64_t was, now;
                std::memcpy(&was, old_bytes + 2 * c, sizeof was);
                std::memcpy(&now, row_bytes + 2 * c, sizeof now);
                if (was == now) {
                    c += 3;
                    continue;
                }
            }
            const std::uint8_t ch = row_bytes[2 * c], attribute = row_bytes[2 * c + 1];
            std::uint32_t look = (tables.blank_of[attribute] ? std::uint32_t{0x20} : tables.glyph_of[ch]) |
                                 tables.pen_of[attribute] << 8;
            if (blink_off && tables.hidden_of[attribute])
                look = 0x20 | (tables.pen_of[attribute] & ~pen_underline) << 8;
            if (look == looks[c])
                continue;
            looks[c] = look;
            ++changed_cells;
            const std::uint32_t pen = look >> 8;
            if (span_count > 0) {
                span& last = scratch.spans[span_count - 1];
                if (last.row == r && last.last + 1 == c && last.pen == pen) {
                    last.last = static_cast<std::uint8_t>(c);
                    continue;
                }
            }
            scratch.spans[span_count++] = span{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c),
                                               static_cast<std::uint8_t>(c), static_cast<std::uint16_t>(pen), 0, 0, 0};
        }
    }
    scratch.bodies.clear();
    const terminal_now before{state.cursor_row, state.cursor_col, state.pen, state.pen_known};
    // No order of the spans sends less than a byte for each of a span's
    // first four cells (a repeat or an erase takes at least three for the
    // rest), and one to go from one span to the next.
    std::size_t plain_floor = span_count > 0 ? static_cast<std::size_t>(span_count - 1) : 0;
    for (int i = 0; i < span_count; ++i)
        plain_floor += static_cast<std::size_t>(std::min(scratch.spans[i].last - scratch.spans[i].first + 1, 4));

    // The same picture as a move of the terminal's cells and what is left to
    // send after it, where that is shorter.  A handful of changed cells has
    // nothing to gain from it.
    bool planned = false;
    moved_part part{};
    int rest_count = 0;
    std::size_t moving_length = 0;
    if (may_move && changed_cells >= 8) {
        change_box box{scratch.spans[0].row, screen_cols, scratch.spans[span_count - 1].row, 0};
        for (int i = 0; i < span_count; ++i) {
            box.left = std::min(box.left, static_cast<int>(scratch.spans[i].first));
            box.right = std::max(box.right, static_cast<int>(scratch.spans[i].last));
        }
        terminal_now t = before;
        std::size_t move_bytes = 0;
        if (plan_move(style, box, state.looks, t, part, move_bytes)) {
            rest_count = collect_spans(scratch.moved, state.looks, box.top, box.bottom, scratch.rest);
            for (int i = 0; i < rest_count; ++i)
                render_body(scratch.rest[i], state.looks, style.erase, style.repeat);
            moving_length = move_bytes + cheapest_order(scratch.rest, rest_count, t, state.looks, cursor_on, cursor_row,
                                                        cursor_col, scratch.rest_order);
            planned = true;
        }
    }
    // The plain picture is made and priced only as far as it takes to tell
    // whether the move is cheaper: it is when it costs less than any order of
    // the plain picture could, first by a rough count, then by the bodies of
    // its spans (which no order sends less than).
    bool moving = planned && moving_length < plain_floor;
    std::size_t plain_length = 0;
    if (!moving) {
        plain_floor = 0;
        for (int i = 0; i < span_count; ++i) {
            render_body(scratch.spans[i], state.looks, style.erase, style.repeat);
            plain_floor += static_cast<std::size_t>(scratch.spans[i].body_length);
        }
        moving = planned && moving_length < plain_floor;
    }
    if (!moving) {
        plain_length = cheapest_order(scratch.spans, span_count, before, state.looks, cursor_on, cursor_row, cursor_col,
                                      scratch.plain_order);
        moving = planned && moving_length < plain_length;
    }

    terminal_now t = before;
    sink sent{&out};
    if (moving) {
        if (style.copy) {
            send_copy(sent, part);
        } else {
            for (int r = part.top; r <= part.bottom; ++r)
                if (scratch.row_shifted[r])
                    send_shift(t, sent, r, part);
        }
        send_spans(t, sent, state.looks, scratch.rest, scratch.rest_order, rest_count);
    } else {
        send_spans(t, sent, state.looks, scratch.spans, scratch.plain_order, span_count);
    }
    place_cursor(t, sent, cursor_on, cursor_row, cursor_col);
    // What was priced is what went out: the lengths counted apart from the
    // sequences agree with them.
    assert(sent.length == (moving ? moving_length : plain_length));
    state.cursor_row = t.row;
    state.cursor_col = t.col;
    state.pen = t.pen;
    state.pen_known = t.pen_known;
    for (int r = 0; r < screen_rows; ++r) {
        if (!scratch.row_changed[r])
            continue;
        std::memcpy(state.page + r * screen_cols * 2, page + r * screen_cols * 2, screen_cols * 2);
    }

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
