// host/present/looks.h -- what the presenter's files share: the looks of cells, the
// tables of the style in force, the sequences and what they cost, the
// terminal's cursor and pen while a picture is made, and each file's steps of it.
// One header for the room's internals, a little past the usual size: its inline
// pen and cost helpers are the presenter's inner loop and must be seen by every file.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "host/present/present.h"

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

inline std::uint32_t pen_fg(std::uint32_t pen) { return pen & 15u; }
inline std::uint32_t pen_bg(std::uint32_t pen) { return (pen >> 4) & 15u; }
// 1 where the pen's foreground is bright (a pen after a reset has none).
inline std::uint32_t pen_bright(std::uint32_t pen) { return (pen >> 3) & 1u; }

// ---- Tables of the style in force (host/present/present_bytes.cpp) ---------------------------

struct glyph_bytes {
    char bytes[4];
    std::uint8_t length;
};

// Rebuilt only when the mode or style changes.
struct style_tables {
    bool built = false;
    bool monochrome = false;
    present_style style;
    std::uint32_t pen_of[256];  // attribute -> pen
    bool blank_of[256];         // attribute -> shows no glyph (the monochrome adapter's invisible ones)
    bool hidden_of[256];        // attribute -> hidden in the host's blink-off phase
    std::uint8_t glyph_of[256]; // code -> glyph byte of the look
    glyph_bytes out_of[256];    // glyph byte -> what is sent
    // SGR parameters of each colour; a foreground's by whether the one it
    // replaces is bright (the console's bold stays on until cleared).
    char fg_param[2][16][20];
    char bg_param[16][20];
    std::uint8_t fg_length[2][16], bg_length[16];
};
extern style_tables tables;

// sync changes only the wrapping, and copy and shift only how cells get
// there: neither changes what a cell looks like.
bool same_style(const present_style& a, const present_style& b);
// The tables for the mode and style, rebuilt only when either changed.
void build_tables(bool monochrome, const present_style& style);

// ---- Sequences and their lengths (host/present/present_bytes.cpp) -----------------------------

// Where bytes go: a buffer of room bytes and slack more, or nowhere while an
// order is only being priced.  The length counts all that was added; what
// does not fit in room is not written.  Short pieces are copied a whole
// block at a time, into the slack past their end.
struct sink {
    static constexpr std::size_t slack = block_slack;
    char* out = nullptr;
    std::size_t length = 0;
    std::size_t room = 0;
    void add(const char* s, std::size_t n)
    {
        if (out && length + n <= room)
            std::memcpy(out + length, s, n);
        length += n;
    }
    // n of the block bytes at s (all of them readable).
    template <std::size_t block>
    void add_block(const char* s, std::size_t n)
    {
        static_assert(block <= slack);
        if (out && length + n <= room)
            std::memcpy(out + length, s, block);
        length += n;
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
    void to(sink& s) const { s.add_block<sizeof bytes>(bytes, static_cast<std::size_t>(length)); }
};

inline int digit_count(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5; }
// The length of CSI n final, the count left out when it is 1.
inline int csi_count_length(int n) { return n == 1 ? 3 : 3 + digit_count(n); }

// The SGR that turns pen from into pen to (from_known false: the terminal's
// pen is not known, so it is reset first).
void sgr_change(seq& s, std::uint32_t from, bool from_known, std::uint32_t to);

// The length of the SGR from one of the page's pens, known, to another:
// CSI and m, and each part that changes with the separator before it (one
// too many, for the first).
inline int page_sgr_length(std::uint32_t from, std::uint32_t to)
{
    if (from == to)
        return 0;
    const std::uint32_t d = from ^ to;
    int length = 2;
    length += (d & 15u) ? tables.fg_length[pen_bright(from)][pen_fg(to)] + 1 : 0;
    length += (d & 0xF0u) ? tables.bg_length[pen_bg(to)] + 1 : 0;
    length += (d & pen_blink) ? ((to & pen_blink) ? 2 : 3) : 0;
    length += (d & pen_underline) ? ((to & pen_underline) ? 2 : 3) : 0;
    return length;
}

// The length of what sgr_change sends, counted without building it.
inline int sgr_length(std::uint32_t from, bool from_known, std::uint32_t to)
{
    if (from_known && (from & pen_default) == 0)
        return page_sgr_length(from, to);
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
        length += tables.fg_length[pen_bright(from)][pen_fg(to)], ++parts;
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
// move, a return to the terminal's first column and a rectangle copy need
// the terminal's own, and these two are the one place that maps them.

// (Of the view drawn, which has no rows kept beside its band: see
// presenter_state::drawn.)
inline int terminal_row(const page_view& view, int page_row) { return page_row - view.first_row + view.top; }
inline int terminal_col(const page_view& view, int page_col) { return page_col + view.left; }

// The page rows view shows, bit r for row r.
std::uint32_t rows_shown(const page_view& view);

// A cursor move kept in a table: its bytes (copied as a whole block) and
// its length.  The longest, an absolute move to a row and a column of five
// digits each, takes 14.
struct move_seq {
    char bytes[15];
    std::uint8_t length;
};

// The cursor moves in the view of the picture being made, kept in tables:
// each picture prices many moves, in each order it tries (from the lengths
// alone), and sends some.  Like the style's tables, they are made from the
// view alone, so every presenter may share them.
//
// Only the absolute moves and the returns to the first column depend on the
// view, and only through the terminal's row and column of the page's first
// shown cell.  So the absolute moves are made for every terminal row a page
// row can stand on relative to the band's first (24 above to 24 below, for
// any band), once for the page's place in the terminal; a band that moves
// only takes another stretch of them.  On a short terminal the band moves
// with the cursor, often, and making its tables again each time would cost
// as much as the picture.  The pricing, the presenter's inner loop, reads
// the lengths of the band's stretch copied to fixed places; the sending
// finds a move's bytes by its distance from the band's first row.
constexpr int move_row_span = 2 * screen_rows - 1; // page row less the band's first row, -24 to 24
struct move_tables {
    page_view view{-1, -1, -1, -1}; // the view of the last picture
    int top = -1, left = -1;        // the place the moves by row and the returns were made for
    int first_row = -1;             // the band's first row the lengths in absolute were taken for
    std::uint8_t absolute[screen_rows][screen_cols];
    std::uint8_t from_left[screen_cols];    // a carriage return and a step right to the column
    std::uint8_t step[2 * screen_cols + 1]; // along the row, by (to - from) + screen_cols
    std::uint8_t vertical[2 * screen_rows + 1];
    move_seq from_left_seq[screen_cols];
    move_seq step_seq[2 * screen_cols + 1];
    move_seq vertical_seq[2 * screen_rows + 1];
    // The absolute moves by page row r's distance from the band's first row,
    // plus screen_rows - 1.
    std::uint8_t absolute_by_row[move_row_span][screen_cols];
    move_seq absolute_seq_by_row[move_row_span][screen_cols];
};
extern move_tables move_costs;
// The tables for view (the picture's, which move_costs.view then is): made
// again only when the page's place in the terminal changed, and the band's
// stretch of the absolute moves' lengths taken when its first row did.
void build_move_costs(const page_view& view);

// The absolute move to page row r, column c, in the view of the tables.
inline const move_seq& absolute_move(int r, int c)
{
    return move_costs.absolute_seq_by_row[r - move_costs.first_row + screen_rows - 1][c];
}

// The length of the cheapest way from the cursor (row, col; -1 where not
// known) to (r, c), in page rows and columns: an absolute move, or a
// vertical step and one along the row (a carriage return first unless a
// step from the cursor's column is no longer).
inline int move_length(int row, int col, int r, int c)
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

// The same, from a row that is known (the column may not be): at (r, c)
// already the steps come to nothing.
inline int move_length_from_row(int row, int col, int r, int c)
{
    const int absolute = move_costs.absolute[r][c];
    int along = move_costs.from_left[c];
    if (col >= 0 && move_costs.step[c - col + screen_cols] <= along)
        along = move_costs.step[c - col + screen_cols];
    const int relative = move_costs.vertical[r - row + screen_rows] + along;
    return relative < absolute ? relative : absolute;
}

// The same way, as the one or two sequences that make it (the second null
// for an absolute move); the cursor is not at (r, c).
inline void move_way(int row, int col, int r, int c, const move_seq*& first, const move_seq*& second)
{
    second = nullptr;
    if (row >= 0) {
        const bool step = col >= 0 && move_costs.step[c - col + screen_cols] <= move_costs.from_left[c];
        const int along = step ? move_costs.step[c - col + screen_cols] : move_costs.from_left[c];
        if (move_costs.vertical[r - row + screen_rows] + along < move_costs.absolute[r][c]) {
            first = &move_costs.vertical_seq[r - row + screen_rows];
            second = step ? &move_costs.step_seq[c - col + screen_cols] : &move_costs.from_left_seq[c];
            return;
        }
    }
    first = &absolute_move(r, c);
}

// ---- The terminal while a picture is made -------------------------------------------

// The terminal's cursor and pen while a picture is being made.
struct terminal_now {
    int row, col; // -1: not known
    std::uint32_t pen;
    bool pen_known;
};

[[gnu::always_inline]] inline void set_pen(terminal_now& t, sink& out, std::uint32_t pen)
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

[[gnu::always_inline]] inline void move_to(terminal_now& t, sink& out, int r, int c)
{
    if (!out.out) { // only priced
        out.length += static_cast<std::size_t>(move_length(t.row, t.col, r, c));
        t.row = r;
        t.col = c;
        return;
    }
    if (t.row != r || t.col != c) {
        const move_seq *first, *second;
        move_way(t.row, t.col, r, c, first, second);
        out.add_block<sizeof first->bytes>(first->bytes, first->length);
        if (second)
            out.add_block<sizeof second->bytes>(second->bytes, second->length);
    }
    t.row = r;
    t.col = c;
}

// The column after a write that ended on column c.  After the last column
// the cursor stays there (an 80-column terminal with auto-wrap off) or moves
// past it (a wider one): its column is not known.
inline int column_after(int c) { return c + 1 < screen_cols ? c + 1 : -1; }

// Sends a look at the cursor, which stands on column c.
[[gnu::always_inline]] inline void put_look(terminal_now& t, sink& out, int c, std::uint32_t look)
{
    set_pen(t, out, look >> 8);
    const glyph_bytes& g = tables.out_of[look & 0xFF];
    out.add(g.bytes, g.length);
    t.col = column_after(c);
}

// ---- What is known of the terminal (host/present/known.cpp) --------------------------------

// The terminal has cells around the page in view, which the presenter keeps blank.
bool surrounded(const presenter_state& state, const page_view& view);
// Appends to out the clear of the terminal, the cells around the page in
// view blank in black; the pen and the cursor are known afterwards where
// they can be, and the cursor's shown or hidden state is not.
void clear_terminal(presenter_state& state, const page_view& view, std::string& out);
// The looks of what the terminal shows, after the band moved from the rows
// of from to those of to; rows new to the band are not known, nor is the
// cursor.
void move_band(presenter_state& state, const page_view& from, const page_view& to);

// ---- The changed cells as spans (host/present/spans.cpp) ----------------------------------

// What scan_page found: how many spans, and how many cells changed.
struct scanned {
    int spans, cells;
};

// The new looks of the rows of page whose bytes differ from state.page's
// (into state.looks), and their changed cells as spans of one pen in reading
// order (into state.scratch.spans), with the rows and columns whose bytes
// changed (row_changed, row_first, row_last).  Rows the view leaves out are
// passed over.  recompute: every cell of the rows in view is looked at
// afresh, as the same bytes may show otherwise now (a new style, band or
// blink phase); else only the cells whose bytes changed.  blink_off: the
// host's blink phase in which blinking cells are hidden.
scanned scan_page(presenter_state& state, const std::uint8_t* page, const page_view& view, bool recompute,
                  bool monochrome, bool blink_off);

// The cells of rows top to bottom, columns left to right, whose looks in
// from are not those of next, as spans of one pen, in reading order.
// Returns how many.
int collect_spans(const std::uint32_t* from, const std::uint32_t* next, int top, int bottom, int left, int right,
                  span* spans);

// The bytes of count spans from their first cells on, next being what the
// terminal is to show: appended to w.bodies (each span's body_start,
// body_length and end_col say where and what).  Returns their length, all
// told.
std::size_t render_bodies(picture_scratch& w, span* spans, int count, const std::uint32_t* next, bool erase,
                          repeat_glyphs repeat);

// ---- Orders of the spans (host/present/orders.cpp) -----------------------------------------

// The cheapest of the orders priced for sending count spans (whose bodies
// come to bodies bytes) from the terminal as it stands in from, up to the
// cursor placed where cursor_on says: into order_out, its length returned.
// SIZE_MAX, order_out left as it was, when none costs less than below.
std::size_t cheapest_order(picture_scratch& w, const span* spans, int count, std::size_t bodies,
                           const terminal_now& from, const std::uint32_t* next, bool cursor_on, int cursor_row,
                           int cursor_col, int* order_out, std::size_t below = SIZE_MAX);

// Sends the spans in the order given, each reached the way cheapest_order
// priced it, their bodies taken from bodies; t is left as the last leaves it.
void send_spans(terminal_now& t, sink& out, const std::uint32_t* next, const span* spans, const int* order, int count,
                const char* bodies);

// ---- Moves of the terminal's cells (host/present/moves.cpp) ---------------------------------
// Looks are one 32-bit value per cell, equal exactly when two cells show the same.

// The rows and columns (0-based, inclusive) that hold every changed cell, and
// the changed cells themselves as spans in reading order.
struct change_box {
    int top, left, bottom, right;
    const span* spans;
    int span_count;
};
// A rectangle of the next picture (0-based, inclusive) that shows the cells
// the terminal shows now down rows and right columns from there (either may
// be negative): the source is the same rectangle moved back by them.
struct moved_part {
    int top, left, bottom, right;
    int down, right_by;
};
// Looks for a part of next that is shown moved by at most 3 rows and 6
// columns (only along the rows when rows_too is false), within the box of
// the cells that differ between shown and next (both 80 x 25 looks).  True,
// with the part, when one moved by the same step covers most changed cells
// it lies over; the part may still hold cells that the move would not give
// right, which must then be sent after it.  Neither picture is changed.
bool find_moved_part(const std::uint32_t* shown, const std::uint32_t* next, const change_box& box, bool rows_too,
                     moved_part& part);

// Plans a move of the terminal's cells, which show the looks shown, for the
// picture next (both 80 x 25 looks) within the box of its changes: a
// rectangle copy with style.copy, else the rows that gain from a delete and
// an insert.  True with the part and the length of what makes the move,
// priced from the terminal as it stands in t (left as it is after the move);
// plan.moved then holds the looks the move leaves in the box's rows
// (unknown where it uncovers cells), and plan.row_shifted the rows it
// shifts along.
bool plan_move(const present_style& style, const change_box& box, const std::uint32_t* shown, const std::uint32_t* next,
               terminal_now& t, moved_part& part, std::size_t& length, move_scratch& plan);
// Sends the move planned in plan.
void send_move(const present_style& style, const move_scratch& plan, terminal_now& t, sink& out,
               const moved_part& part);

} // namespace tesseline
