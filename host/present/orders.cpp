// host/present/orders.cpp -- the orders a picture's changed cells may be sent in:
// each span reached by a move or by writing the cells before it again, the
// orders made and priced from the lengths alone, and the cheapest one sent.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "host/present/looks.h"

namespace tesseline {

// ---- Reaching a span --------------------------------------------------------------

// On the row of span s, left of it: the length of writing the cells between
// the cursor and s with their new looks (right whether or not they are drawn
// already) and then taking s's pen, where that is shorter than way (a move
// there and the pen); else -1.  next is what the terminal is to show.
[[gnu::always_inline]] static inline int rewrite_length(const terminal_now& t, const std::uint32_t* next, const span& s,
                                                        int way)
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

// Each span is reached by the way rewrite_length and move_and_pen_length
// price.
void send_spans(terminal_now& terminal, sink& sent, const std::uint32_t* next, const span* spans, const int* order,
                int count, const char* bodies)
{
    // The sink and the terminal as locals, kept in registers: the bytes
    // written through the sink might otherwise be taken to change them.
    sink out = sent;
    terminal_now t = terminal;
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
            out.add_block<16>(bodies + s.body_start, static_cast<std::size_t>(s.body_length));
        else
            out.add(bodies + s.body_start, static_cast<std::size_t>(s.body_length));
        t.col = s.end_col;
    }
    sent = out;
    terminal = t;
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

// ---- Orders of the spans ----------------------------------------------------------

// Orders of the spans.  Reading order; the same with every other row taken
// right to left (a frame's right edge then leads down to the next right
// edge); by first column, top to bottom (a frame's edges go straight down).
// turned is false when the second is the first again (no row has two
// spans); stacked false when no two spans start in one column, where going
// by columns has nothing to gain.
static void make_orders(picture_scratch& w, const span* spans, int count, bool& turned, bool& stacked)
{
    turned = false;
    stacked = false;
    // Row by row: every other row's spans the other way round.
    int* reading = w.reading;
    int* serpentine = w.serpentine;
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
    int* columns = w.columns;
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
    int* bucket = w.bucket;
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
// order of w.pens, into grouped; group_starts and group_of (made by
// count_pen_groups) hold where each pen's spans begin and each span's pen.
static const int* group_by_pen(picture_scratch& w, const int* order, int count, int pen_count, int* grouped)
{
    int* at = w.bucket;
    std::memcpy(at, w.group_starts, sizeof(int) * static_cast<std::size_t>(pen_count));
    for (int i = 0; i < count; ++i)
        grouped[at[w.group_of[order[i]]]++] = order[i];
    return grouped;
}

// Where the spans of each pen begin in an order grouped by pen, and the
// place of each span's pen among them.
static void count_pen_groups(picture_scratch& w, const span* spans, int count, int pen_count)
{
    int* starts = w.group_starts;
    for (int g = 0; g < pen_count; ++g)
        starts[g] = 0;
    for (int i = 0; i < count; ++i) {
        const int group = w.pen_group[spans[i].pen] - 1;
        w.group_of[i] = group;
        ++starts[group];
    }
    for (int g = 0, sum = 0; g < pen_count; ++g) {
        const int n = starts[g];
        starts[g] = sum;
        sum += n;
    }
}

// The pens of the spans in order of first appearance (w.pens, and
// w.pen_group for each), the terminal's own pen first: the order that
// grouping by pen sends them in.  Returns how many there are.
static int collect_pens(picture_scratch& w, const span* spans, int count, const terminal_now& t)
{
    int pen_count = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t pen = spans[i].pen;
        if (w.pen_group[pen] == 0) {
            w.pens[pen_count++] = pen;
            w.pen_group[pen] = pen_count;
        }
    }
    if (t.pen_known && (t.pen & pen_default) == 0 && pen_count > 1 && w.pen_group[t.pen] > 1) {
        const int at = w.pen_group[t.pen] - 1;
        std::swap(w.pens[0], w.pens[at]);
        w.pen_group[w.pens[0]] = 1;
        w.pen_group[w.pens[at]] = at + 1;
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
std::size_t cheapest_order(picture_scratch& w, const span* spans, int count, std::size_t bodies,
                           const terminal_now& from, const std::uint32_t* next, bool cursor_on, int cursor_row,
                           int cursor_col, int* order_out, std::size_t below)
{
    const int pen_count = collect_pens(w, spans, count, from);
    bool turned, stacked;
    make_orders(w, spans, count, turned, stacked);
    // Where no row has two spans the serpentine is reading order.
    const int* grouped = nullptr;
    if (pen_count >= 2) {
        count_pen_groups(w, spans, count, pen_count);
        grouped = group_by_pen(w, turned ? w.serpentine : w.reading, count, pen_count, w.grouped);
    }
    const int* orders[] = {grouped, w.reading, stacked ? w.columns : nullptr};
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
        w.pen_group[w.pens[i]] = 0;
    return best ? best_length : SIZE_MAX;
}

} // namespace tesseline
