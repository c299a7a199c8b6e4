// host/present/moves.cpp -- finding the part of a picture that is the one the terminal
// shows moved by a few cells (a window that slid), and telling the terminal to
// move its cells there (a rectangle copy, or deletes and inserts along rows)
// instead of sending them again.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cstring>

#include "host/present/looks.h"

namespace tesseline {

// ---- Which way it moved ------------------------------------------------------------
// Changed cells whose new look is an edge (not the look of the cell before it
// in the row) say the most about a move: a frame's corner, the first letter
// of a word.  A few of them, spread over the changed rows and across each,
// vote for the moves they agree with; a move needs three in five of them.
// (The first changed cells of a row would not do: those are where a window
// moving right uncovers what lay under it.)

constexpr int max_samples = 24;
constexpr int samples_per_row = 3;
constexpr int reach_rows = 3, reach_cols = 6; // the farthest move looked for

struct sample {
    int row, col;
    std::uint32_t look;
};

static int take_samples(const std::uint32_t* shown, const std::uint32_t* next, const change_box& box, sample* samples)
{
    const int height = box.bottom - box.top + 1, width = box.right - box.left + 1;
    const int rows = max_samples / samples_per_row;
    const int step = height > rows ? height / rows : 1;
    // From a sixth, a half and five sixths of the way across, the first
    // changed edge within a third of the width.
    int from[samples_per_row], to[samples_per_row];
    for (int k = 0; k < samples_per_row; ++k) {
        from[k] = box.left + width * (2 * k + 1) / (2 * samples_per_row);
        to[k] = std::min(box.right, from[k] + (width + samples_per_row - 1) / samples_per_row - 1);
    }
    int count = 0;
    for (int r = box.top; r <= box.bottom && count + samples_per_row <= max_samples; r += step) {
        const std::uint32_t* was = shown + r * screen_cols;
        const std::uint32_t* now = next + r * screen_cols;
        for (int k = 0; k < samples_per_row; ++k) {
            for (int c = from[k]; c <= to[k]; ++c) {
                if (now[c] == was[c] || (c > 0 && now[c] == now[c - 1]))
                    continue;
                samples[count++] = sample{r, c, now[c]};
                break;
            }
        }
    }
    return count;
}

static int votes(const std::uint32_t* shown, const sample* samples, int count, int down, int across)
{
    int agree = 0;
    for (int i = 0; i < count; ++i) {
        const int r = samples[i].row - down, c = samples[i].col - across;
        agree +=
            r >= 0 && r < screen_rows && c >= 0 && c < screen_cols && shown[r * screen_cols + c] == samples[i].look;
    }
    return agree;
}

// The move most samples agree with: one cell first (what a window's slide
// gives), farther ones only when no one-cell move will do.
static bool find_direction(const std::uint32_t* shown, const sample* samples, int count, bool rows_too, int& down,
                           int& across)
{
    if (count < 3)
        return false;
    const int needed = (3 * count + 4) / 5;
    // The one-cell steps (right, left, down, up) in one pass over the samples.
    int step_votes[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const sample& s = samples[i];
        const std::uint32_t* at = shown + s.row * screen_cols + s.col;
        step_votes[0] += s.col > 0 && at[-1] == s.look;
        step_votes[1] += s.col + 1 < screen_cols && at[1] == s.look;
        step_votes[2] += rows_too && s.row > 0 && at[-screen_cols] == s.look;
        step_votes[3] += rows_too && s.row + 1 < screen_rows && at[screen_cols] == s.look;
    }
    const int steps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    int best = 0;
    for (int k = 0; k < 4; ++k)
        if (step_votes[k] > best)
            best = step_votes[k], down = steps[k][0], across = steps[k][1];
    if (best >= needed)
        return true;
    // Farther: only the moves that bring one of the first two samples are
    // counted, which keeps this cheap; a move that brings neither is missed,
    // and the picture goes as it would without a move.
    // The moves that bring them: where their looks stand within reach.
    bool brings[2 * reach_rows + 1][2 * reach_cols + 1] = {};
    const int reach_down = rows_too ? reach_rows : 0;
    for (int i = 0; i < 2; ++i) {
        const sample& s = samples[i];
        const int top = std::max(s.row - reach_down, 0), bottom = std::min(s.row + reach_down, screen_rows - 1);
        const int left = std::max(s.col - reach_cols, 0), right = std::min(s.col + reach_cols, screen_cols - 1);
        for (int r = top; r <= bottom; ++r) {
            const std::uint32_t* row = shown + r * screen_cols;
            for (int c = left; c <= right; ++c)
                if (row[c] == s.look)
                    brings[s.row - r + reach_rows][s.col - c + reach_cols] = true;
        }
    }
    best = 0;
    for (int dr = -reach_down; dr <= reach_down; ++dr)
        for (int dc = -reach_cols; dc <= reach_cols; ++dc) {
            if (!brings[dr + reach_rows][dc + reach_cols] || (dr == 0 && dc >= -1 && dc <= 1) ||
                (dc == 0 && (dr == 1 || dr == -1)))
                continue;
            const int v = votes(shown, samples, count, dr, dc);
            if (v > best)
                best = v, down = dr, across = dc;
        }
    return best >= needed;
}

// ---- Where it moved to -----------------------------------------------------------------
// Each cell is: gained (it changed, and the move brings its new look),
// broken (it did not change, and the move would spoil it) or neither.  The
// rectangle starts as the bounds of the gained cells, and loses an edge row
// or column for as long as one has more broken cells than gained ones.  Every
// cell of it has its source on the page: its corners' sources are.

static int worth(const std::uint32_t* shown, const std::uint32_t* next, int r, int c, int down, int across)
{
    const std::uint32_t now = next[r * screen_cols + c];
    const bool changed = now != shown[r * screen_cols + c];
    const bool brought = now == shown[(r - down) * screen_cols + c - across];
    return changed && brought ? 1 : !changed && !brought ? -1 : 0;
}

bool find_moved_part(const std::uint32_t* shown, const std::uint32_t* next, const change_box& box, bool rows_too,
                     moved_part& part)
{
    sample samples[max_samples];
    const int count = take_samples(shown, next, box, samples);
    int down = 0, across = 0;
    if (!find_direction(shown, samples, count, rows_too, down, across))
        return false;

    // The changed cells the move brings, within the columns of the box whose
    // sources are on the page.
    const int first = std::max(box.left, across), last = std::min(box.right, screen_cols - 1 + across);
    int top = screen_rows, bottom = -1, left = screen_cols, right = -1, gained = 0;
    for (int i = 0; i < box.span_count; ++i) {
        const span& s = box.spans[i];
        const int r = s.row;
        if (r < down || r - down >= screen_rows)
            continue;
        const std::uint32_t* now = next + r * screen_cols;
        const std::uint32_t* from = shown + (r - down) * screen_cols - across;
        for (int c = std::max(first, static_cast<int>(s.first)), end = std::min(last, static_cast<int>(s.last));
             c <= end; ++c) {
            if (from[c] != now[c])
                continue;
            ++gained;
            top = std::min(top, r);
            bottom = r;
            left = std::min(left, c);
            right = std::max(right, c);
        }
    }
    if (gained < 4)
        return false;

    auto row_worth = [&](int r) {
        int sum = 0;
        for (int c = left; c <= right; ++c)
            sum += worth(shown, next, r, c, down, across);
        return sum;
    };
    auto col_worth = [&](int c) {
        int sum = 0;
        for (int r = top; r <= bottom; ++r)
            sum += worth(shown, next, r, c, down, across);
        return sum;
    };
    while (top <= bottom && left <= right) {
        const int edges[4] = {row_worth(top), row_worth(bottom), col_worth(left), col_worth(right)};
        int worst = 0;
        for (int e = 1; e < 4; ++e)
            if (edges[e] < edges[worst])
                worst = e;
        if (edges[worst] >= 0)
            break;
        switch (worst) {
        case 0: ++top; break;
        case 1: --bottom; break;
        case 2: ++left; break;
        default: --right; break;
        }
    }
    if (top > bottom || left > right)
        return false;
    part = moved_part{top, left, bottom, right, down, across};
    return true;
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
// its default (1), the destination page left out; in the terminal's rows
// and columns, those of the view the move tables were made for.
static void send_copy(sink& out, const moved_part& m)
{
    const page_view& v = move_costs.view;
    seq s;
    s.add("\x1b[", 2);
    const int corners[6] = {terminal_row(v, m.top - m.down),
                            terminal_col(v, m.left - m.right_by),
                            terminal_row(v, m.bottom - m.down),
                            terminal_col(v, m.right - m.right_by),
                            terminal_row(v, m.top),
                            terminal_col(v, m.left)};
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

// The looks the copy of the part from shown leaves in moved.
static void copy_looks(std::uint32_t* moved, const std::uint32_t* shown, const moved_part& m)
{
    for (int r = m.top; r <= m.bottom; ++r)
        std::memcpy(moved + r * screen_cols + m.left, shown + (r - m.down) * screen_cols + m.left - m.right_by,
                    sizeof(std::uint32_t) * static_cast<std::size_t>(m.right - m.left + 1));
}

// Row r of the part from shown along the row: the looks it leaves in moved.
static void shift_looks(std::uint32_t* moved, const std::uint32_t* shown, int r, const moved_part& m)
{
    std::uint32_t* row = moved + r * screen_cols;
    std::memcpy(row + m.left, shown + r * screen_cols + m.left - m.right_by,
                sizeof(std::uint32_t) * static_cast<std::size_t>(m.right - m.left + 1));
    const int first = m.right_by > 0 ? m.left - m.right_by : m.right + 1;
    const int n = m.right_by > 0 ? m.right_by : -m.right_by;
    for (int c = first; c < first + n; ++c)
        row[c] = unknown_look;
}

// Where row r's delete and insert go, and by how many cells.
struct shift_places {
    int n, delete_at, insert_at;
};
static shift_places places_of(const moved_part& m)
{
    const int n = m.right_by > 0 ? m.right_by : -m.right_by;
    return {n, m.right_by > 0 ? m.right - n + 1 : m.left, m.right_by > 0 ? m.left - n : m.right + 1};
}

static void send_shift(terminal_now& t, sink& out, int r, const moved_part& m)
{
    const shift_places at = places_of(m);
    seq s;
    move_to(t, out, r, at.delete_at);
    s.csi_count(at.n, 'P');
    s.to(out);
    move_to(t, out, r, at.insert_at);
    s.length = 0;
    s.csi_count(at.n, '@');
    s.to(out);
}

// What send_shift sends.
static std::size_t shift_length(terminal_now& t, int r, const moved_part& m)
{
    const shift_places at = places_of(m);
    const int length = move_length(t.row, t.col, r, at.delete_at) + move_length(r, at.delete_at, r, at.insert_at) +
                       2 * csi_count_length(at.n);
    t.row = r;
    t.col = at.insert_at;
    return static_cast<std::size_t>(length);
}

// Plans a move of the terminal's cells for this picture: the part found
// moved, the looks after the move in plan.moved (rows of the box), the
// rows shifted along in plan.row_shifted, and the length of what makes
// the move, from the terminal as it stands in t (left as it is after it).
// False when there is nothing to move.
bool plan_move(const present_style& style, const change_box& box, const std::uint32_t* shown, const std::uint32_t* next,
               terminal_now& t, moved_part& part, std::size_t& length, move_scratch& plan)
{
    if (!find_moved_part(shown, next, box, style.copy, part))
        return false;
    std::memcpy(plan.moved + box.top * screen_cols, shown + box.top * screen_cols,
                sizeof(std::uint32_t) * screen_cols * static_cast<std::size_t>(box.bottom - box.top + 1));
    sink dry;
    if (style.copy) {
        send_copy(dry, part);
        copy_looks(plan.moved, shown, part);
        length = dry.length;
        return true;
    }
    if (part.down != 0)
        return false;
    // A row is shifted only where that saves more glyph bytes than its delete
    // and insert take (six); the moves they need are left to the pricing of
    // the whole picture against the plain one.
    // The cells the shift reaches: those it brings (the part), and those it
    // leaves unknown beside them.
    const int first = part.right_by > 0 ? part.left - part.right_by : part.left;
    const int last = part.right_by > 0 ? part.right : part.right - part.right_by;
    bool any = false;
    length = 0;
    for (int r = 0; r < screen_rows; ++r)
        plan.row_shifted[r] = false;
    for (int r = part.top; r <= part.bottom; ++r) {
        // The glyph bytes of the cells still to send, without the shift and
        // after it.
        const std::uint32_t* was = shown + r * screen_cols;
        const std::uint32_t* now = next + r * screen_cols;
        // Beside the part the shift leaves cells unknown, which are sent.
        int plain = 0, shifted = 0;
        for (int c = first; c < part.left; ++c) {
            const int bytes = tables.out_of[now[c] & 0xFF].length;
            plain += was[c] != now[c] ? bytes : 0;
            shifted += bytes;
        }
        for (int c = part.left; c <= part.right; ++c) {
            const int bytes = tables.out_of[now[c] & 0xFF].length;
            plain += was[c] != now[c] ? bytes : 0;
            shifted += was[c - part.right_by] != now[c] ? bytes : 0;
        }
        for (int c = part.right + 1; c <= last; ++c) {
            const int bytes = tables.out_of[now[c] & 0xFF].length;
            plain += was[c] != now[c] ? bytes : 0;
            shifted += bytes;
        }
        if (shifted + 6 < plain) {
            plan.row_shifted[r] = true;
            any = true;
            shift_looks(plan.moved, shown, r, part);
            length += shift_length(t, r, part);
        }
    }
    return any;
}

void send_move(const present_style& style, const move_scratch& plan, terminal_now& t, sink& out, const moved_part& part)
{
    if (style.copy) {
        send_copy(out, part);
        return;
    }
    for (int r = part.top; r <= part.bottom; ++r)
        if (plan.row_shifted[r])
            send_shift(t, out, r, part);
}

} // namespace tesseline
