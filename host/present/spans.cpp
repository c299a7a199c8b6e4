// host/present/spans.cpp -- the changed cells of a picture: the rows whose bytes
// changed scanned for cells that look otherwise, those cells as spans of one
// pen, and each span's bytes (its glyphs, erases and repeats).
// SPDX-License-Identifier: MIT

#include <cstdint>
#include <cstring>

#include "host/present/looks.h"

namespace tesseline {

// ---- The spans' bodies ------------------------------------------------------------

// A look that an erase gives: a blank without blink or underline, which an
// erase does not draw.
static bool erasable(std::uint32_t look)
{
    return (look & 0xFF) == 0x20 && (look & ((pen_blink | pen_underline) << 8)) == 0;
}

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
// allows.  The pen is the span's already.  Written straight into bodies
// from used on (used then counts it too), which has room: no body is longer
// than its cells' glyphs.
[[gnu::always_inline]] static inline void render_body(char* bodies, std::size_t& used, span& s,
                                                      const std::uint32_t* next, bool erase, repeat_glyphs repeat)
{
    const std::uint32_t* row = next + s.row * screen_cols;
    char* const begin = bodies + used;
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
    s.body_start = static_cast<int>(used);
    s.body_length = static_cast<int>(at - begin);
    used += static_cast<std::size_t>(at - begin);
    s.end_col = end_col;
}

std::size_t render_bodies(picture_scratch& w, span* spans, int count, const std::uint32_t* next, bool erase,
                          repeat_glyphs repeat)
{
    // The length used so far is kept apart while the bodies are written, so
    // the bytes written need not be taken to change it.
    std::size_t used = w.bodies_length, length = 0;
    for (int i = 0; i < count; ++i) {
        render_body(w.bodies, used, spans[i], next, erase, repeat);
        length += static_cast<std::size_t>(spans[i].body_length);
    }
    w.bodies_length = used;
    return length;
}

// ---- Finding the changed cells ---------------------------------------------------

// Span s made row r's cells first to last in pen; its body is made later
// (by render_body).
static void new_span(span& s, int r, int first, int last, std::uint32_t pen)
{
    s.row = static_cast<std::uint8_t>(r);
    s.first = static_cast<std::uint8_t>(first);
    s.last = static_cast<std::uint8_t>(last);
    s.pen = static_cast<std::uint16_t>(pen);
}

int collect_spans(const std::uint32_t* from, const std::uint32_t* next, int top, int bottom, int left, int right,
                  span* spans)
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

// Eight bytes of the page, four cells, as one number.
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
            look = (tables.blank_of[attribute] ? std::uint32_t{0x20} : tables.glyph_of[ch]) | tables.pen_of[attribute]
                                                                                                  << 8;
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

scanned scan_page(presenter_state& state, const std::uint8_t* page, const page_view& view, bool recompute,
                  bool monochrome, bool blink_off)
{
    picture_scratch& w = state.scratch;
    // The band's rows, apart from view: the looks written might be taken to
    // change it.
    const int band_first = view.first_row, band_end = view.first_row + view.rows;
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
                w.row_changed[r + k] = false;
            r += rows_at_once - 1;
            continue;
        }
        // An unchanged row has no span, so its new looks are never read; nor
        // has a row the band leaves out.
        w.row_changed[r] =
            r >= band_first && r < band_end && (recompute || std::memcmp(old_bytes, row_bytes, screen_cols * 2) != 0);
        if (!w.row_changed[r])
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
        w.row_first[r] = static_cast<std::uint8_t>(first);
        w.row_last[r] = static_cast<std::uint8_t>(last);
        const scanned got = plain_looks ? scan_row<true>(row_bytes, old_bytes, state.looks, r, first, last, recompute,
                                                         blink_off, w.spans, span_count)
                                        : scan_row<false>(row_bytes, old_bytes, state.looks, r, first, last, recompute,
                                                          blink_off, w.spans, span_count);
        span_count = got.spans;
        changed_cells += got.cells;
    }
    return {span_count, changed_cells};
}

} // namespace tesseline
