// host/present/present.cpp -- the presenter: each picture of the page sent to the
// terminal as the fewest bytes that change what it shows into it.
// SPDX-License-Identifier: MIT
//
// Everything the presenter sends (CSI is ESC [), built in this file,
// host/present/present_bytes.cpp and host/present/moves.cpp:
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
#include <cstdint>
#include <cstring>

#include "host/present/looks.h"

namespace tesseline {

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

// A look that an erase gives: a blank without blink or underline, which an
// erase does not draw.
static bool erasable(std::uint32_t look)
{
    return (look & 0xFF) == 0x20 && (look & ((pen_blink | pen_underline) << 8)) == 0;
}

// Scratch space of one picture: the changed rows, the changed cells as
// spans, the orders tried; and for a picture sent as a move of the
// terminal's cells, the cells still to send after it, and the plain
// picture's cheapest order meanwhile.
static struct {
    bool row_changed[screen_rows];
    std::uint8_t row_first[screen_rows], row_last[screen_rows]; // a changed row's cells whose bytes may have changed
    span spans[screen_rows * screen_cols];
    int reading[screen_rows * screen_cols], serpentine[screen_rows * screen_cols],
        columns[screen_rows * screen_cols], grouped[screen_rows * screen_cols];
    int group_starts[1u << 10];
    int group_of[screen_rows * screen_cols]; // each span's place among the pens
    span rest[screen_rows * screen_cols];
    int plain_order[screen_rows * screen_cols], rest_order[screen_rows * screen_cols];
    int pen_group[1u << 10];   // pen -> 1 + its place among the picture's pens; 0: not among them
    int bucket[1u << 10];
    std::uint32_t pens[1u << 10];
    // The spans' bodies: no body is longer than its cells' glyphs (4 bytes
    // at most), and the cells of the plain picture and of what follows a
    // move are each at most the page's.
    char bodies[2 * 4 * screen_rows * screen_cols + sink::slack];
    std::size_t bodies_length;
} scratch;

// CSI, the count unless it is 1, and final, written at at; returns the end.
static char* put_count(char* at, int n, char final)
{
    seq e;
    e.csi_count(n, final);
    std::memcpy(at, e.bytes, 8); // the longest, CSI nnnn final, and spare
    return at + e.length;
}

// The bytes of a span from its first cell on: the glyphs; a long run of one
// blank as an erase, and a run of one glyph as a repeat, where the style
// allows.  The pen is the span's already.  Written straight into
// scratch.bodies, which has room: no body is longer than its cells' glyphs.
[[gnu::always_inline]] static inline void render_body(span& s, const std::uint32_t* next, bool erase,
                                                     repeat_glyphs repeat)
{
    const std::uint32_t* row = next + s.row * screen_cols;
    char* const begin = scratch.bodies + scratch.bodies_length;
    char* at = begin;
    // The cursor ends after the last cell, unless an erase ends the span,
    // which leaves it where the erase began.
    int c = s.first, end_col = column_after(s.last);
    while (c <= s.last) {
        const std::uint32_t look = row[c];
        const glyph_bytes& g = tables.out_of[look & 0xFF];
        // A cell unlike the next is its glyph alone: neither an erase nor a
        // repeat pays for one cell.
        if (c == s.last || row[c + 1] != look) {
            std::memcpy(at, g.bytes, sizeof g.bytes);
            at += g.length;
            ++c;
            continue;
        }
        // The cells from c on that look the same: each is sent in turn as
        // the first of what is left of them, unless an erase or a repeat
        // takes all that is left.
        int left = 2;
        while (c + left <= s.last && row[c + left] == look)
            ++left;
        const bool repeats = repeat == repeat_glyphs::all || (repeat == repeat_glyphs::ascii && g.length == 1);
        const bool erases = erase && erasable(look);
        for (; left > 0; --left, ++c) {
            // CSI n X, then (unless the run ends the span) a step right past
            // it, against writing every blank of the run.
            const bool more = c + left <= s.last;
            if (erases && csi_count_length(left) * (more ? 2 : 1) < left) {
                at = put_count(at, left, 'X');
                if (!more) {
                    end_col = c;
                } else {
                    const move_seq *first, *second;
                    move_way(s.row, c, s.row, c + left, first, second);
                    std::memcpy(at, first->bytes, sizeof first->bytes);
                    at += first->length;
                    if (second) {
                        std::memcpy(at, second->bytes, sizeof second->bytes);
                        at += second->length;
                    }
                }
                c += left;
                break;
            }
            std::memcpy(at, g.bytes, sizeof g.bytes);
            at += g.length;
            // CSI n b right after the glyph, against sending it n times more.
            if (repeats && left > 1 && csi_count_length(left - 1) < (left - 1) * g.length) {
                at = put_count(at, left - 1, 'b');
                c += left;
                break;
            }
        }
    }
    s.body_start = static_cast<int>(scratch.bodies_length);
    s.body_length = static_cast<int>(at - begin);
    scratch.bodies_length += static_cast<std::size_t>(at - begin);
    s.end_col = end_col;
}

// The bodies of count spans; returns their length, all told.
static std::size_t render_bodies(span* spans, int count, const std::uint32_t* next, bool erase, repeat_glyphs repeat)
{
    std::size_t length = 0;
    for (int i = 0; i < count; ++i) {
        render_body(spans[i], next, erase, repeat);
        length += static_cast<std::size_t>(spans[i].body_length);
    }
    return length;
}

// On the row of span s, left of it: the length of writing the cells between
// the cursor and s with their new looks (right whether or not they are drawn
// already) and then taking s's pen, where that is shorter than way (a move
// there and the pen); else -1.  next is what the terminal is to show.
[[gnu::always_inline]] static inline int rewrite_length(const terminal_now& t, const std::uint32_t* next,
                                                        const span& s, int way)
{
    // Each cell between takes a byte at least.
    if (t.row != s.row || t.col < 0 || t.col >= s.first || s.first - t.col >= way)
        return -1;
    const std::uint32_t* row = next + s.row * screen_cols;
    std::uint32_t p = t.pen;
    bool known = t.pen_known;
    int written = 0;
    for (int k = t.col; k < s.first && written < way; ++k) {
        written += sgr_length(p, known, row[k] >> 8) + tables.out_of[row[k] & 0xFF].length;
        p = row[k] >> 8;
        known = true;
    }
    written += sgr_length(p, known, s.pen);
    return written < way ? written : -1;
}

// The way from the cursor to span s and its pen: a move and an SGR.
[[gnu::always_inline]] static inline int move_and_pen_length(const terminal_now& t, const span& s)
{
    return move_length(t.row, t.col, s.row, s.first) + sgr_length(t.pen, t.pen_known, s.pen);
}

// Sends the spans in the order given, each reached by the way rewrite_length
// and move_and_pen_length price.
static void send_spans(terminal_now& t, sink& out, const std::uint32_t* next, const span* spans, const int* order,
                       int count)
{
    for (int i = 0; i < count; ++i) {
        const span& s = spans[order[i]];
        if (t.row == s.row && t.col >= 0 && t.col < s.first &&
            rewrite_length(t, next, s, move_and_pen_length(t, s)) >= 0) {
            const std::uint32_t* row = next + s.row * screen_cols;
            for (int k = t.col; k < s.first; ++k)
                put_look(t, out, k, row[k]);
        } else {
            move_to(t, out, s.row, s.first);
        }
        set_pen(t, out, s.pen);
        // Most bodies are short: copied a block at a time (the bodies'
        // buffer has the slack to read past the last).
        if (s.body_length <= 16)
            out.add_block<16>(scratch.bodies + s.body_start, static_cast<std::size_t>(s.body_length));
        else
            out.add(scratch.bodies + s.body_start, static_cast<std::size_t>(s.body_length));
        t.col = s.end_col;
    }
}

// What send_spans sends, with bodies the length of all the spans' bodies
// (which every order sends), or SIZE_MAX as soon as it is sure to come to
// give_up or more; t is left as send_spans leaves it.
//
// Every span after the first takes a byte at least to reach: it is on
// another row, or beside the one before and in another pen (a span with
// the same pen would have taken it in), or further along the row.  So the
// length counts that byte for each span still to come from the start, and
// what is left of each way as it is priced: an order is given up as soon as
// what it has sent and those bytes reach give_up.
[[gnu::always_inline]] static inline std::size_t price_spans(terminal_now& t, const std::uint32_t* next,
                                                             const span* spans, const int* order, int count,
                                                             std::size_t bodies, std::size_t give_up)
{
    if (count == 0)
        return bodies;
    std::size_t length = bodies + static_cast<std::size_t>(count - 1);
    if (length >= give_up)
        return SIZE_MAX;
    // The first span from the terminal as it stands; the others from the
    // span before, whose pen is known and one of the page's.
    const span& s0 = spans[order[0]];
    const int way0 = move_and_pen_length(t, s0);
    const int written0 = rewrite_length(t, next, s0, way0);
    length += static_cast<std::size_t>(written0 >= 0 ? written0 : way0);
    terminal_now at{s0.row, s0.end_col, s0.pen, true};
    for (int i = 1; i < count; ++i) {
        if (length >= give_up)
            return SIZE_MAX;
        const span& s = spans[order[i]];
        const int way = move_length_from_row(at.row, at.col, s.row, s.first) + page_sgr_length(at.pen, s.pen);
        const int written = rewrite_length(at, next, s, way);
        assert((written >= 0 ? written : way) >= 1);
        length += static_cast<std::size_t>((written >= 0 ? written : way) - 1);
        at.row = s.row;
        at.col = s.end_col;
        at.pen = s.pen;
    }
    t = at;
    return length;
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
    // Row by row: every other row's spans the other way round.
    int* reading = scratch.reading;
    int* serpentine = scratch.serpentine;
    for (int i = 0, flip = 0; i < count; flip ^= 1) {
        const int row = spans[i].row;
        int end = i + 1;
        while (end < count && spans[end].row == row)
            ++end;
        if (flip) {
            turned = turned || end - i > 1;
            for (int k = i; k < end; ++k) {
                reading[k] = k;
                serpentine[k] = end - 1 - (k - i);
            }
        } else {
            for (int k = i; k < end; ++k)
                reading[k] = serpentine[k] = k;
        }
        i = end;
    }
    // By first column, in reading order within one: a few by insertion,
    // many by counting.
    int* columns = scratch.columns;
    if (count <= 12) {
        for (int i = 0; i < count; ++i) {
            const int first = spans[i].first;
            int k = i;
            while (k > 0 && spans[columns[k - 1]].first > first) {
                columns[k] = columns[k - 1];
                --k;
            }
            stacked = stacked || (k > 0 && spans[columns[k - 1]].first == first);
            columns[k] = i;
        }
        return;
    }
    // Counted over the columns the spans start in: bucket[c - low] is where
    // the next span that starts in column c goes.
    int low = screen_cols, high = 0;
    for (int i = 0; i < count; ++i) {
        low = std::min(low, static_cast<int>(spans[i].first));
        high = std::max(high, static_cast<int>(spans[i].first));
    }
    int* bucket = scratch.bucket;
    for (int c = 0; c <= high - low + 1; ++c)
        bucket[c] = 0;
    for (int i = 0; i < count; ++i)
        stacked = ++bucket[spans[i].first - low + 1] > 1 || stacked;
    for (int c = 1; c <= high - low; ++c)
        bucket[c] += bucket[c - 1];
    for (int i = 0; i < count; ++i)
        columns[bucket[spans[i].first - low]++] = i;
}

// The order given, made stable by pen: the pens one after another, in the
// order of scratch.pens, into grouped; group_starts and group_of (made by
// count_pen_groups) hold where each pen's spans begin and each span's pen.
static const int* group_by_pen(const int* order, int count, int pen_count, int* grouped)
{
    int* at = scratch.bucket;
    std::memcpy(at, scratch.group_starts, sizeof(int) * static_cast<std::size_t>(pen_count));
    for (int i = 0; i < count; ++i)
        grouped[at[scratch.group_of[order[i]]]++] = order[i];
    return grouped;
}

// Where the spans of each pen begin in an order grouped by pen, and the
// place of each span's pen among them.
static void count_pen_groups(const span* spans, int count, int pen_count)
{
    int* starts = scratch.group_starts;
    for (int g = 0; g < pen_count; ++g)
        starts[g] = 0;
    for (int i = 0; i < count; ++i) {
        const int group = scratch.pen_group[spans[i].pen] - 1;
        scratch.group_of[i] = group;
        ++starts[group];
    }
    for (int g = 0, sum = 0; g < pen_count; ++g) {
        const int n = starts[g];
        starts[g] = sum;
        sum += n;
    }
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

// The changed cells may be sent in any order.  Three of make_orders' are
// priced from the terminal as it stands in from, up to the cursor placed:
// the serpentine grouped by pen (which spends moves to save pen changes),
// reading order and by columns (which save moves).  Over the pictures of a
// program's windows they are the ones that win: reading order grouped by pen,
// the serpentine as it is and the columns grouped win rarely, and then by a
// byte or two.  The grouped order goes first, as it is the one that wins most
// often, so the others are given up soonest.  The cheapest order goes to
// order_out; its length is returned.  An order is given up as soon as it
// costs as much as one priced before, or as below: when none costs less than
// below, SIZE_MAX is returned and order_out is left as it was.  bodies is
// the length of all the spans' bodies.
static std::size_t cheapest_order(const span* spans, int count, std::size_t bodies, const terminal_now& from,
                                  const std::uint32_t* next, bool cursor_on, int cursor_row, int cursor_col,
                                  int* order_out, std::size_t below = SIZE_MAX)
{
    const int pen_count = collect_pens(spans, count, from);
    bool turned, stacked;
    make_orders(spans, count, turned, stacked);
    // Where no row has two spans the serpentine is reading order.
    const int* grouped = nullptr;
    if (pen_count >= 2) {
        count_pen_groups(spans, count, pen_count);
        grouped = group_by_pen(turned ? scratch.serpentine : scratch.reading, count, pen_count, scratch.grouped);
    }
    const int* orders[] = {grouped, scratch.reading, stacked ? scratch.columns : nullptr};
    const int* best = nullptr;
    std::size_t best_length = below;
    for (const int* order : orders) {
        if (!order)
            continue;
        terminal_now t = from;
        std::size_t length = price_spans(t, next, spans, order, count, bodies, best_length);
        if (length < best_length && cursor_on)
            length += static_cast<std::size_t>(move_length(t.row, t.col, cursor_row, cursor_col));
        if (length < best_length) {
            best = order;
            best_length = length;
        }
    }
    if (best)
        std::memcpy(order_out, best, sizeof(int) * static_cast<std::size_t>(count));
    for (int i = 0; i < pen_count; ++i)
        scratch.pen_group[scratch.pens[i]] = 0;
    return best ? best_length : SIZE_MAX;
}

// Span s made row r's cells first to last in pen; its body is made later
// (by render_body).
static void new_span(span& s, int r, int first, int last, std::uint32_t pen)
{
    s.row = static_cast<std::uint8_t>(r);
    s.first = static_cast<std::uint8_t>(first);
    s.last = static_cast<std::uint8_t>(last);
    s.pen = static_cast<std::uint16_t>(pen);
}

// The cells of rows top to bottom, columns left to right, whose looks in
// from are not those of next, as spans of one pen, in reading order.
// Returns how many.
static int collect_spans(const std::uint32_t* from, const std::uint32_t* next, int top, int bottom, int left,
                         int right, span* spans)
{
    int count = 0;
    for (int r = top; r <= bottom; ++r) {
        const std::uint32_t* was = from + r * screen_cols;
        const std::uint32_t* now = next + r * screen_cols;
        int open_first = -1, open_last = -2;
        std::uint32_t open_pen = 0;
        for (int c = left; c <= right; ++c) {
            if (was[c] == now[c])
                continue;
            const std::uint32_t pen = now[c] >> 8;
            if (open_last + 1 == c && open_pen == pen) {
                open_last = c;
                continue;
            }
            if (open_first >= 0)
                new_span(spans[count++], r, open_first, open_last, open_pen);
            open_first = open_last = c;
            open_pen = pen;
        }
        if (open_first >= 0)
            new_span(spans[count++], r, open_first, open_last, open_pen);
    }
    return count;
}

static std::uint64_t load8(const std::uint8_t* at)
{
    std::uint64_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The two bytes of a cell, as one number.
static std::uint16_t load2(const std::uint8_t* at)
{
    std::uint16_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

struct scanned {
    int spans, cells;
};

// The new looks of row r's cells first to last (in looks, 80 x 25), and those
// that changed as spans of one pen appended to spans (count of them so far).
// plain: no cell is blank by its attribute (the colour adapter) and none is
// hidden (not the host's off phase).  recompute: every cell is looked at;
// else only those whose bytes changed.
template <bool plain>
static scanned scan_row(const std::uint8_t* row_bytes, const std::uint8_t* old_bytes, std::uint32_t* all_looks, int r,
                        int first, int last, bool recompute, bool blink_off, span* spans, int count)
{
    std::uint32_t* looks = all_looks + r * screen_cols;
    int cells = 0;
    // The span being made: cells from open_first to c - 1 in open_pen.
    int open_first = -1, open_last = -2;
    std::uint32_t open_pen = 0;
    auto close = [&] {
        if (open_first >= 0)
            new_span(spans[count++], r, open_first, open_last, open_pen);
    };
    for (int c = first; c <= last; ++c) {
        if (!recompute && load2(row_bytes + 2 * c) == load2(old_bytes + 2 * c))
            continue;
        const std::uint8_t ch = row_bytes[2 * c], attribute = row_bytes[2 * c + 1];
        std::uint32_t look;
        if (plain) {
            look = tables.glyph_of[ch] | tables.pen_of[attribute] << 8;
        } else {
            look = (tables.blank_of[attribute] ? std::uint32_t{0x20} : tables.glyph_of[ch]) | tables.pen_of[attribute] << 8;
            if (blink_off && tables.hidden_of[attribute])
                look = 0x20 | (tables.pen_of[attribute] & ~pen_underline) << 8;
        }
        if (look == looks[c])
            continue;
        looks[c] = look;
        ++cells;
        const std::uint32_t pen = look >> 8;
        if (open_last + 1 == c && open_pen == pen) {
            open_last = c;
            continue;
        }
        close();
        open_first = open_last = c;
        open_pen = pen;
    }
    close();
    return {count, cells};
}

// The pen of the blanks around the page: black, as the adapter's screen.
constexpr std::uint32_t surround_pen = 0x07;

// The terminal has cells around the page in view, which the presenter keeps blank.
static bool surrounded(const presenter_state& state, const page_view& view)
{
    return state.columns > screen_cols || state.rows > view.rows;
}

// Clears the terminal, the cells around the page blank in black: by one clear
// in black where the terminal erases in colour, else a clear in its own
// colours and the blanks around the page written out.  The pen and the
// cursor are known afterwards where they can be.
static void clear_terminal(presenter_state& state, const page_view& view, std::string& out)
{
    const bool around = surrounded(state, view);
    state.cursor_shown = -1;
    if (!around || !state.style.erase) {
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
    if (!around || state.style.erase)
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

// What a picture sends after the pen and cursor it starts from: a move of
// the terminal's cells or not, and the spans in their order.
struct picture_plan {
    bool moving;
    moved_part part;
    const span* spans;
    const int* order;
    int count;
    bool cursor_on;
    int cursor_row, cursor_col;
};

// Sends the plan from the terminal as t has it (left as the picture leaves
// it) into out from at on, made room bytes long; returns the length sent,
// which is room unless the pricing was wrong.
static std::size_t send_plan(const picture_plan& plan, const present_style& style, const std::uint32_t* next,
                             terminal_now& t, std::string& out, std::size_t at, std::size_t room)
{
    out.resize(at + room + sink::slack);
    sink sent{out.data() + at, 0, room};
    if (plan.moving)
        send_move(style, t, sent, plan.part);
    send_spans(t, sent, next, plan.spans, plan.order, plan.count);
    place_cursor(t, sent, plan.cursor_on, plan.cursor_row, plan.cursor_col);
    out.resize(at + std::min(room, sent.length));
    return sent.length;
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
    // A new style draws every cell again, and the black around the page in a
    // larger terminal was drawn in the old style's colours: cleared.
    if (state.known && !same_style(state.style, style) && surrounded(state, view))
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
        // The cursor's row was one of the old band's rows.
        if (view.first_row != state.view.first_row) {
            state.cursor_row = -1;
            state.cursor_col = -1;
        }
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
    // Moving the terminal's cells needs to know them all as they were: kept
    // from one picture to the next as long as the pictures may move cells.
    const bool may_move = (style.copy || style.shift) && !restyled;
    if (restyled || band_moved)
        state.looks_kept = false;
    if (may_move && !state.looks_kept)
        std::memcpy(state.looks_before, state.looks, sizeof state.looks);

    if (!cursor_on && state.cursor_shown != 0) {
        out += "\x1b[?25l"; // hidden first, so it is not seen wandering while the cells are drawn
        state.cursor_shown = 0;
    }

    // The new looks of the rows whose bytes changed, and their changed cells
    // as spans of one pen.  The looks are updated in place: once the spans
    // are known, only the new looks are needed (and those before, to move
    // cells, are kept apart).
    const bool plain_looks = !monochrome && !blink_off;
    int span_count = 0, changed_cells = 0;
    // Most rows of most pictures are as they were: compared five at a time
    // first, one at a time only where the five differ.
    constexpr int rows_at_once = 5;
    static_assert(screen_rows % rows_at_once == 0);
    for (int r = 0; r < screen_rows; ++r) {
        const std::uint8_t* row_bytes = page + r * screen_cols * 2;
        const std::uint8_t* old_bytes = state.page + r * screen_cols * 2;
        if (!recompute && r % rows_at_once == 0 &&
            std::memcmp(old_bytes, row_bytes, rows_at_once * screen_cols * 2) == 0) {
            for (int k = 0; k < rows_at_once; ++k)
                scratch.row_changed[r + k] = false;
            r += rows_at_once - 1;
            continue;
        }
        // An unchanged row has no span, so its new looks are never read; nor
        // has a row the band leaves out.
        scratch.row_changed[r] = r >= view.first_row && r < view.first_row + view.rows &&
                                 (recompute || std::memcmp(old_bytes, row_bytes, screen_cols * 2) != 0);
        if (!scratch.row_changed[r])
            continue;
        int first = 0, last = screen_cols - 1;
        if (!recompute) {
            // In the same style the same bytes show the same: only the cells
            // from the first to the last whose bytes changed, found four at a
            // time, can look otherwise.
            while (load8(old_bytes + 2 * first) == load8(row_bytes + 2 * first))
                first += 4;
            last -= 3;
            while (load8(old_bytes + 2 * last) == load8(row_bytes + 2 * last))
                last -= 4;
            last += 3;
        }
        scratch.row_first[r] = static_cast<std::uint8_t>(first);
        scratch.row_last[r] = static_cast<std::uint8_t>(last);
        const scanned got = plain_looks ? scan_row<true>(row_bytes, old_bytes, state.looks, r, first, last, recompute,
                                                         blink_off, scratch.spans, span_count)
                                        : scan_row<false>(row_bytes, old_bytes, state.looks, r, first, last, recompute,
                                                          blink_off, scratch.spans, span_count);
        span_count = got.spans;
        changed_cells += got.cells;
    }
    scratch.bodies_length = 0;
    const terminal_now before{state.cursor_row, state.cursor_col, state.pen, state.pen_known};
    // No order of the spans sends less than a byte for each of a span's
    // first four cells (a repeat or an erase takes at least three for the
    // rest), and one to go from one span to the next.
    // The columns of the changed cells are found on the way.
    std::size_t plain_floor = span_count > 0 ? static_cast<std::size_t>(span_count - 1) : 0;
    int changed_left = screen_cols, changed_right = 0;
    for (int i = 0; i < span_count; ++i) {
        const span& s = scratch.spans[i];
        plain_floor += static_cast<std::size_t>(std::min(s.last - s.first + 1, 4));
        changed_left = std::min(changed_left, static_cast<int>(s.first));
        changed_right = std::max(changed_right, static_cast<int>(s.last));
    }

    // The same picture as a move of the terminal's cells and what is left to
    // send after it, where that is shorter.  A handful of changed cells has
    // nothing to gain from it.
    bool planned = false;
    moved_part part{};
    int rest_count = 0;
    std::size_t moving_length = 0;
    if (may_move && changed_cells >= 8) {
        const change_box box{scratch.spans[0].row, changed_left, scratch.spans[span_count - 1].row, changed_right,
                             scratch.spans, span_count};
        terminal_now t = before;
        std::size_t move_bytes = 0;
        if (plan_move(style, box, state.looks_before, state.looks, t, part, move_bytes)) {
            // The move changes cells of the part and, along the rows, as
            // many as it moves by beside it.
            const int by = part.right_by > 0 ? part.right_by : -part.right_by;
            rest_count = collect_spans(looks_after_move(), state.looks, box.top, box.bottom,
                                       std::max(0, std::min(box.left, part.left - by)),
                                       std::min(screen_cols - 1, std::max(box.right, part.right + by)), scratch.rest);
            const std::size_t bodies = render_bodies(scratch.rest, rest_count, state.looks, style.erase, style.repeat);
            moving_length = move_bytes + cheapest_order(scratch.rest, rest_count, bodies, t, state.looks, cursor_on,
                                                        cursor_row, cursor_col, scratch.rest_order);
            planned = true;
        }
    }
    // The plain picture is made and priced only as far as it takes to tell
    // whether the move is cheaper: it is when it costs less than any order of
    // the plain picture could, first by a rough count, then by the bodies of
    // its spans (which no order sends less than) and a byte to reach each
    // span after the first (see price_spans).
    bool moving = planned && moving_length < plain_floor;
    std::size_t plain_length = 0, bodies = 0;
    if (!moving) {
        bodies = render_bodies(scratch.spans, span_count, state.looks, style.erase, style.repeat);
        moving = planned && span_count > 0 && moving_length < bodies + static_cast<std::size_t>(span_count - 1);
    }
    if (!moving) {
        // An order that costs as much as the move is of no use: SIZE_MAX
        // when none costs less.
        plain_length = cheapest_order(scratch.spans, span_count, bodies, before, state.looks, cursor_on, cursor_row,
                                      cursor_col, scratch.plain_order, planned ? moving_length : SIZE_MAX);
        moving = planned && moving_length < plain_length;
    }

    // Sent straight into out, which is made as long as the priced picture:
    // the lengths counted apart from the sequences agree with them.
    const std::size_t priced = moving ? moving_length : plain_length;
    const std::size_t at = out.size();
    const picture_plan plan{moving, part, moving ? scratch.rest : scratch.spans,
                            moving ? scratch.rest_order : scratch.plain_order, moving ? rest_count : span_count,
                            cursor_on, cursor_row, cursor_col};
    terminal_now t = before;
    const std::size_t sent = send_plan(plan, style, state.looks, t, out, at, priced);
    assert(sent == priced);
    if (sent != priced) { // never: were the pricing wrong, the picture would still go whole
        t = before;
        send_plan(plan, style, state.looks, t, out, at, sent);
    }
    state.cursor_row = t.row;
    state.cursor_col = t.col;
    state.pen = t.pen;
    state.pen_known = t.pen_known;
    // Only the cells from a changed row's first to its last changed bytes
    // differ from those kept, in bytes and in looks.
    for (int r = 0; r < screen_rows; ++r) {
        if (!scratch.row_changed[r])
            continue;
        const int first = r * screen_cols + scratch.row_first[r];
        const auto cells = static_cast<std::size_t>(scratch.row_last[r] - scratch.row_first[r] + 1);
        std::memcpy(state.page + 2 * first, page + 2 * first, 2 * cells);
        if (may_move)
            std::memcpy(state.looks_before + first, state.looks + first, sizeof(std::uint32_t) * cells);
    }
    state.looks_kept = may_move;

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
