// host/present/present.cpp -- the presenter: each picture of the page sent to the
// terminal as the fewest bytes that change what it shows into it.  One job at
// about the usual size: the picture's steps in order, each step's work in the
// room's other files.
// SPDX-License-Identifier: MIT
//
// A picture is made in steps: what to redraw; the start (the terminal
// cleared, or the looks carried with the band); the rows' changed cells as
// spans (spans.cpp); move or plain, priced in each order tried (moves.cpp,
// orders.cpp); then sent, and what the terminal shows kept.
//
// Everything the presenter sends (CSI is ESC [), built in this file,
// host/present/known.cpp, host/present/present_bytes.cpp,
// host/present/spans.cpp, host/present/orders.cpp and host/present/moves.cpp:
//   CSI 0 m  CSI H  CSI 2 J   forget: default pen, home, clear the terminal (then,
//                              around a page smaller than the terminal, blanks
//                              in black: by a clear in black where the terminal
//                              erases in colour, else written out, in a terminal
//                              of at most 500 x 200 cells; a larger one is cleared
//                              in black and shows whatever colour it erases in)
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

// ---- The steps of a picture ---------------------------------------------------------

// What a picture is to redraw, found before anything is sent.
struct picture_need {
    page_view view;             // where the page stands
    bool blink_off;             // the host's blink phase in which blinking cells are hidden
    bool cursor_on;             // the hardware cursor lies in the view: shown there
    int cursor_row, cursor_col; // the cell the hardware cursor shows on, in page rows and columns
    bool restyled;              // nothing is known, or the mode or looks changed: every cell drawn again
    bool band_moved;            // the band shows other page rows
    bool rephased;              // the host's blink phase changed
    bool recompute;             // every look made afresh, as the same bytes may show otherwise
    bool may_move;              // the picture may be sent as a move of the terminal's cells
};

// What to redraw: false when nothing at all is to be sent (the page cannot
// be shown, or the terminal shows this picture already).  Forgets what the
// terminal shows where the page moved in it or a new style must clear the
// black around it.
static bool what_to_redraw(presenter_state& state, const std::uint8_t* page, int cursor_row, int cursor_col,
                           bool monochrome, const present_style& style, bool blink_off, picture_need& need)
{
    // The adapter finds its cursor by one linear address, row x 80 + column:
    // a column past the row's end shows on a following row (a cursor left at
    // column 80 by a full-width bar stands at the next row's start), and an
    // address past the page's last cell shows nothing (counted as above the
    // band, as a row off the screen is).
    const int address = cursor_row * screen_cols + cursor_col;
    const bool on_page = cursor_row >= 0 && cursor_col >= 0 && address < screen_rows * screen_cols;
    const int shown_row = on_page ? address / screen_cols : screen_rows;
    const page_view view = view_of_page(state.columns, state.rows, style.top_left, shown_row);
    if (view.rows == 0)
        return false;
    // The page moved in the terminal: all it shows is to be drawn again.
    if (state.known && (view.top != state.drawn.top || view.left != state.drawn.left || view.rows != state.drawn.rows))
        state.known = false;
    // A new style draws every cell again, and the black around the page in a
    // larger terminal was drawn in the old style's colours: cleared.
    if (state.known && !same_style(state.style, style) && surrounded(state, view))
        state.known = false;
    need.view = view;
    need.blink_off = blink_off && style.host_blink;
    need.cursor_on = on_page && shown_row >= view.first_row && shown_row < view.first_row + view.rows;
    need.cursor_row = shown_row;
    need.cursor_col = on_page ? address % screen_cols : cursor_col;
    need.restyled = !state.known || state.monochrome != monochrome || !same_style(state.style, style);
    need.band_moved = !need.restyled && view.first_row != state.drawn.first_row;
    need.rephased = !need.restyled && need.blink_off != state.blink_off;
    if (!need.restyled && !need.band_moved && !need.rephased && state.want_row == cursor_row &&
        state.want_col == cursor_col && std::memcmp(state.page, page, page_bytes) == 0)
        return false;
    need.recompute = need.restyled || need.band_moved || need.rephased;
    need.may_move = (style.copy || style.shift) && !need.restyled;
    return true;
}

// Readies the state for the picture and sends what comes before its cells:
// the looks forgotten for a new style, or moved with the band; the terminal
// cleared where nothing is known of it; the cursor hidden where the picture
// hides it.  The looks before the picture are kept where it may move cells.
static void start_picture(presenter_state& state, const picture_need& need, bool monochrome, const present_style& style,
                          std::string& out)
{
    if (need.restyled) {
        for (auto& look : state.looks)
            look = unknown_look;
        // The cursor's row was one of the old band's rows.
        if (need.view.first_row != state.drawn.first_row) {
            state.cursor_row = -1;
            state.cursor_col = -1;
        }
        // The terminal's colours were set in the old style's terms.
        if ((state.pen & pen_default) == 0)
            state.pen_known = false;
    } else if (need.band_moved) {
        move_band(state, state.drawn, need.view);
    }
    state.monochrome = monochrome;
    state.style = style;
    if (!state.known) {
        // Nothing is known of what the terminal shows, nor of its pen: start
        // from a cleared terminal, so whatever stands beyond the picture (a
        // larger terminal) is blank too.
        clear_terminal(state, need.view, out);
    }
    state.known = true;
    state.drawn = need.view;
    state.blink_off = need.blink_off;
    // Moving the terminal's cells needs to know them all as they were: kept
    // from one picture to the next as long as the pictures may move cells.
    if (need.restyled || need.band_moved)
        state.looks_kept = false;
    if (need.may_move && !state.looks_kept)
        std::memcpy(state.looks_before, state.looks, sizeof state.looks);

    if (!need.cursor_on && state.cursor_shown != 0) {
        out += "\x1b[?25l"; // hidden first, so it is not seen wandering while the cells are drawn
        state.cursor_shown = 0;
    }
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

// A move of the terminal's cells, as priced: the part moved, the spans
// still to send after it (in scratch.rest, their order in
// scratch.rest_order) and the length of it all.
struct move_price {
    moved_part part;
    int rest_count;
    std::size_t length;
};

// Prices the picture's changes (the count spans in scratch.spans, which
// hold changed_cells cells within columns left to right) as a move of the
// terminal's cells and what is left to send after it, from the terminal as
// before has it.  False when no move is planned.
static bool price_move(presenter_state& state, const present_style& style, const picture_need& need, int count,
                       int changed_cells, int left, int right, const terminal_now& before, move_price& m)
{
    // A handful of changed cells has nothing to gain from a move.
    if (!need.may_move || changed_cells < 8)
        return false;
    picture_scratch& w = state.scratch;
    const change_box box{w.spans[0].row, left, w.spans[count - 1].row, right, w.spans, count};
    terminal_now t = before;
    std::size_t move_bytes = 0;
    if (!plan_move(style, box, state.looks_before, state.looks, t, m.part, move_bytes, state.moves))
        return false;
    // The move changes cells of the part and, along the rows, as many as it
    // moves by beside it.
    const int by = m.part.right_by > 0 ? m.part.right_by : -m.part.right_by;
    m.rest_count = collect_spans(state.moves.moved, state.looks, box.top, box.bottom,
                                 std::max(0, std::min(box.left, m.part.left - by)),
                                 std::min(screen_cols - 1, std::max(box.right, m.part.right + by)), w.rest);
    const std::size_t bodies = render_bodies(w, w.rest, m.rest_count, state.looks, style.erase, style.repeat);
    m.length = move_bytes + cheapest_order(w, w.rest, m.rest_count, bodies, t, state.looks, need.cursor_on,
                                           need.cursor_row, need.cursor_col, w.rest_order);
    return true;
}

// Move or plain: the plan of the picture whose changes scan_page found, and
// its length, priced from the terminal as before has it.  The picture goes
// as a move of the terminal's cells only where that is shorter than every
// order of the plain picture.
static std::size_t choose_plan(presenter_state& state, const present_style& style, const picture_need& need,
                               const scanned& changes, const terminal_now& before, picture_plan& plan)
{
    picture_scratch& w = state.scratch;
    const int span_count = changes.spans;
    w.bodies_length = 0;
    // No order of the spans sends less than a byte for each of a span's
    // first four cells (a repeat or an erase takes at least three for the
    // rest), and one to go from one span to the next.
    // The columns of the changed cells are found on the way.
    std::size_t plain_floor = span_count > 0 ? static_cast<std::size_t>(span_count - 1) : 0;
    int changed_left = screen_cols, changed_right = 0;
    for (int i = 0; i < span_count; ++i) {
        const span& s = w.spans[i];
        plain_floor += static_cast<std::size_t>(std::min(s.last - s.first + 1, 4));
        changed_left = std::min(changed_left, static_cast<int>(s.first));
        changed_right = std::max(changed_right, static_cast<int>(s.last));
    }
    move_price m{};
    const bool planned =
        price_move(state, style, need, span_count, changes.cells, changed_left, changed_right, before, m);
    // The plain picture is made and priced only as far as it takes to tell
    // whether the move is cheaper: it is when it costs less than any order of
    // the plain picture could, first by a rough count, then by the bodies of
    // its spans (which no order sends less than) and a byte to reach each
    // span after the first (see price_spans).
    bool moving = planned && m.length < plain_floor;
    std::size_t plain_length = 0, bodies = 0;
    if (!moving) {
        bodies = render_bodies(w, w.spans, span_count, state.looks, style.erase, style.repeat);
        moving = planned && span_count > 0 && m.length < bodies + static_cast<std::size_t>(span_count - 1);
    }
    if (!moving) {
        // An order that costs as much as the move is of no use: SIZE_MAX
        // when none costs less.
        plain_length = cheapest_order(w, w.spans, span_count, bodies, before, state.looks, need.cursor_on,
                                      need.cursor_row, need.cursor_col, w.plain_order, planned ? m.length : SIZE_MAX);
        moving = planned && m.length < plain_length;
    }
    plan = picture_plan{moving,
                        m.part,
                        moving ? w.rest : w.spans,
                        moving ? w.rest_order : w.plain_order,
                        moving ? m.rest_count : span_count,
                        need.cursor_on,
                        need.cursor_row,
                        need.cursor_col};
    return moving ? m.length : plain_length;
}

// The cursor to where the picture has it, or left where it is when hidden.
static void place_cursor(terminal_now& t, sink& out, bool cursor_on, int cursor_row, int cursor_col)
{
    if (cursor_on)
        move_to(t, out, cursor_row, cursor_col);
}

// Sends the plan from the terminal as t has it (left as the picture leaves
// it) into out from at on, made room bytes long; returns the length sent,
// which is room unless the pricing was wrong.
static std::size_t send_plan(presenter_state& state, const picture_plan& plan, const present_style& style,
                             terminal_now& t, std::string& out, std::size_t at, std::size_t room)
{
    out.resize(at + room + sink::slack);
    sink sent{out.data() + at, 0, room};
    if (plan.moving)
        send_move(style, state.moves, t, sent, plan.part);
    send_spans(t, sent, state.looks, plan.spans, plan.order, plan.count, state.scratch.bodies);
    place_cursor(t, sent, plan.cursor_on, plan.cursor_row, plan.cursor_col);
    out.resize(at + std::min(room, sent.length));
    return sent.length;
}

// Sends the plan, priced bytes long, straight into out, and keeps what the
// terminal shows afterwards: its cursor and pen, the page's changed bytes,
// the looks a move will start from, the cursor shown where the picture has
// it.
static void send_and_keep(presenter_state& state, const picture_plan& plan, std::size_t priced,
                          const terminal_now& before, const std::uint8_t* page, const present_style& style,
                          const picture_need& need, std::string& out)
{
    // out is made as long as the priced picture: the lengths counted apart
    // from the sequences agree with them.
    const std::size_t at = out.size();
    terminal_now t = before;
    const std::size_t sent = send_plan(state, plan, style, t, out, at, priced);
    assert(sent == priced);
    if (sent != priced) { // never: were the pricing wrong, the picture would still go whole
        t = before;
        send_plan(state, plan, style, t, out, at, sent);
    }
    state.cursor_row = t.row;
    state.cursor_col = t.col;
    state.pen = t.pen;
    state.pen_known = t.pen_known;
    // Only the cells from a changed row's first to its last changed bytes
    // differ from those kept, in bytes and in looks.
    const picture_scratch& w = state.scratch;
    for (int r = 0; r < screen_rows; ++r) {
        if (!w.row_changed[r])
            continue;
        const int first = r * screen_cols + w.row_first[r];
        const auto cells = static_cast<std::size_t>(w.row_last[r] - w.row_first[r] + 1);
        std::memcpy(state.page + 2 * first, page + 2 * first, 2 * cells);
        if (need.may_move)
            std::memcpy(state.looks_before + first, state.looks + first, sizeof(std::uint32_t) * cells);
    }
    state.looks_kept = need.may_move;

    if (need.cursor_on && state.cursor_shown != 1) {
        out += "\x1b[?25h";
        state.cursor_shown = 1;
    }
}

// ---- Rows kept beside the band -----------------------------------------------------
// A band with rows kept beside it shows page rows that are not one run: its
// rows, and those kept above or below it.  They are gathered one under
// another into a page of the presenter's own, as the terminal shows them,
// and that page is drawn as a band of whole rows at the terminal's top.  So
// every step after this one (the differences, the cursor's moves, the
// copies and shifts of the terminal's cells) works on what the terminal
// rows show, and none can mistake two rows that stand together in the
// terminal for rows apart on the page, or the other way round.

// The rows view shows gathered into state.gathered from its top, and the
// cursor moved to where it stands among them (off the page when the view
// leaves out its row).  The rows past those shown are kept as they were
// drawn last, so they never differ.
static void gather_rows(presenter_state& state, const std::uint8_t* page, const page_view& view, int& cursor_row,
                        int& cursor_col)
{
    const std::uint32_t shown = rows_shown(view);
    const int address = cursor_row * screen_cols + cursor_col;
    const bool on_page = cursor_row >= 0 && cursor_col >= 0 && address < screen_rows * screen_cols;
    const int row_bytes = 2 * screen_cols;
    int to = 0;
    int gathered_row = screen_rows, gathered_col = 0;
    for (int r = 0; r < screen_rows; ++r) {
        if ((shown >> r & 1u) == 0)
            continue;
        if (on_page && address / screen_cols == r) {
            gathered_row = to;
            gathered_col = address % screen_cols;
        }
        std::memcpy(state.gathered + to * row_bytes, page + r * row_bytes, static_cast<std::size_t>(row_bytes));
        ++to;
    }
    std::memcpy(state.gathered + to * row_bytes, state.page + to * row_bytes,
                static_cast<std::size_t>((screen_rows - to) * row_bytes));
    cursor_row = gathered_row;
    cursor_col = gathered_col;
}

// ---- Presenting ---------------------------------------------------------------------

void present_picture(presenter_state& state, const std::uint8_t* page, int cursor_row, int cursor_col, bool monochrome,
                     const present_style& style, std::string& out, bool blink_off)
{
    // Where the page stands, by the cursor's linear address (see
    // what_to_redraw); its rows gathered where the band keeps rows beside it.
    const int address = cursor_row * screen_cols + cursor_col;
    const bool on_page = cursor_row >= 0 && cursor_col >= 0 && address < screen_rows * screen_cols;
    const page_view view = view_of_page(state.columns, state.rows, style.top_left,
                                        on_page ? address / screen_cols : screen_rows, style.keep_rows);
    if (view.rows == 0)
        return;
    state.view = view;
    if (view.kept != 0) {
        gather_rows(state, page, view, cursor_row, cursor_col);
        page = state.gathered;
    }
    picture_need need;
    if (!what_to_redraw(state, page, cursor_row, cursor_col, monochrome, style, blink_off, need))
        return;
    build_tables(monochrome, style);
    build_move_costs(need.view);

    const std::size_t start = out.size();
    if (style.sync)
        out += "\x1b[?2026h";
    const std::size_t body = out.size();
    start_picture(state, need, monochrome, style, out);
    // The new looks of the rows whose bytes changed, and their changed cells
    // as spans of one pen.  The looks are updated in place: once the spans
    // are known, only the new looks are needed (and those before, to move
    // cells, are kept apart).
    const scanned changes = scan_page(state, page, need.view, need.recompute, monochrome, need.blink_off);
    const terminal_now before{state.cursor_row, state.cursor_col, state.pen, state.pen_known};
    picture_plan plan;
    const std::size_t priced = choose_plan(state, style, need, changes, before, plan);
    send_and_keep(state, plan, priced, before, page, style, need, out);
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
