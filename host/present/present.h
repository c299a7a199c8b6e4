// host/present/present.h -- the presenter: each picture of the page turned into
// the terminal bytes that change what the terminal shows into it.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <tesseline/host.h>
#include <tesseline/screen.h>

#include "sys/sys.h"

namespace tesseline {

// The page as terminal bytes: each picture is sent as the difference from the
// one the terminal shows, in one string.  The 80 x 25 picture stands centred
// in a larger terminal (or at its top left), the cells around it blank in
// black; a terminal of 20 to 24 rows shows a band of the page's rows.  The
// terminal is expected to have auto-wrap off and no output processing (a line
// feed only moves down).

enum class color_depth { ansi16, ansi256, truecolor };
enum class repeat_glyphs { none, ascii, all };

struct present_style {
    color_depth depth = color_depth::truecolor;
    bool ascii = false;           // plain ASCII glyphs for fonts without the code page's
    bool blink_as_bright = false; // attribute bit 7 as a bright background, not blinking
    bool sync = false;            // wrap each picture in synchronized output (DEC mode 2026)
    // The terminal erases in the current background colour (xterm, VTE, kitty,
    // tmux, the Linux console; not GNU screen by default): runs of blanks may
    // then be sent as an erase.  Where it does not, the blanks around the
    // page are written out only in a terminal of at most 500 x 200 cells.
    bool erase = false;
    // Whether the terminal repeats the glyph just sent (REP, CSI n b), so a
    // run of one glyph may be sent once with a count: not at all (the Linux
    // console, GNU screen), for ASCII glyphs only (tmux), or for all (xterm,
    // kitty, foot).
    repeat_glyphs repeat = repeat_glyphs::none;
    // The terminal copies rectangles of cells (DECCRA, a VT420's rectangular
    // editing): a part of a picture that is the last one moved may be sent
    // as a copy.  Only where the terminal says it has it.
    bool copy = false;
    // The terminal inserts and deletes characters in a row (ICH, DCH, as
    // from the VT102 on): a row's part that moved along it may be sent as
    // a delete and an insert.
    bool shift = false;
    // Attribute bit 7 blinks by the host's own hand: never sent as blinking,
    // the blinking cells are shown blank in their background in the phases
    // the caller says are off (for terminals that do not blink).
    bool host_blink = false;
    bool top_left = false; // the page at the terminal's top left, not centred
    // The Linux console's pens, in 16 colours: it takes 90-97 as bold and
    // 30-37, and 100-107 as 40-47.  A bright foreground is sent as bold (1,
    // cleared by 22) with 30-37, a bright background as blink (5), which the
    // console shows as a bright background or as blinking, as it is set up.
    bool console_pens = false;
    // The page rows (bit r for 0-based row r) a band of a short terminal
    // keeps in view whatever else it shows: a status line, a key bar (see
    // view_of_page).  Nothing else changes with them.
    std::uint32_t keep_rows = 0;
};

// The fewest rows a terminal may have and still show the page, as a band of
// its rows.
constexpr int least_rows = 20;

// Where the page stands in a terminal: the page rows it shows (all 25, or a
// band of them and the rows kept beside it) and where the first of them
// begins.  The rows shown stand one under another in page order.
struct page_view {
    int first_row = 0;      // the first page row of the band, 0-based
    int rows = screen_rows; // how many terminal rows the page takes; 0: the page cannot be shown
    int top = 0, left = 0;  // the terminal row and column (0-based) of the first row shown, column 0
    // The rows kept in view beside the band (bit r for row r): the band is
    // then the rows - popcount(kept) rows from first_row on that are not
    // kept.  0 for the whole page and for a band without rows to keep, which
    // is rows whole rows from first_row: page row r stands on terminal row
    // r - first_row + top.
    std::uint32_t kept = 0;
};

// The view of the page in a terminal of columns x rows.  At least 80 x 25:
// the whole page, centred (the odd row or column goes below and to the
// right), or at the top left.  80 columns or more and 20 to 24 rows: a band
// of the page's rows at the terminal's top, with the rows keep_rows names
// (bit r for row r) always among them; those the band does not reach stand
// above it, at the terminal's top, or below it, at its bottom, in page order.
// The band takes as many of the other rows as the terminal has left, a
// terminal's worth at a time: the top ones, or, while the hardware cursor
// (0-based row) is on one of the others below them, the next ones down
// (with at most 15 rows kept, the lowest).  A cursor on a kept row, or off
// the screen, counts as above.  Rows to keep that would leave the band no
// row are not kept at all (the view is as without them).  Fewer than 80
// columns or 20 rows: rows is 0.
page_view view_of_page(int columns, int rows, bool top_left, int cursor_row, std::uint32_t keep_rows = 0);
// The page cell (0-based row and column) that terminal cell (0-based) shows
// in view; false for a cell that shows none (the margin, the rows a band
// leaves out), which nothing is moved to from outside.
bool page_cell_at(const page_view& view, int terminal_row, int terminal_col, int& row, int& col);
// The terminal row (0-based) that shows page row (0-based) in view; -1 for
// a row the view leaves out.
int terminal_row_of(const page_view& view, int page_row);

// ---- The presenter's working space ------------------------------------------------
// What the making of one picture keeps between its steps, held in
// presenter_state; only the presenter's own files look inside.

// A run of changed cells of one row in one pen, and what sending it costs once
// the cursor stands on its first cell in its pen: its bytes (in the
// working space's bodies) and the column the cursor is left on.
struct span {
    std::uint8_t row, first, last;
    std::uint16_t pen;
    int body_start, body_length;
    int end_col;
};

// The bytes a short piece may be copied past its end, a whole block at a
// time (see sink in looks.h).
constexpr std::size_t block_slack = 64;

// One picture's scratch: the changed rows, the changed cells as spans, the
// orders tried; and for a picture sent as a move of the terminal's cells,
// the cells still to send after it, and the plain picture's cheapest order
// meanwhile.  Nothing in it outlives the picture but pen_group, which every
// pricing leaves all 0 as it found it.
struct picture_scratch {
    bool row_changed[screen_rows];
    std::uint8_t row_first[screen_rows], row_last[screen_rows]; // a changed row's cells whose bytes may have changed
    span spans[screen_rows * screen_cols];
    int reading[screen_rows * screen_cols], serpentine[screen_rows * screen_cols], columns[screen_rows * screen_cols],
        grouped[screen_rows * screen_cols];
    int group_starts[1u << 10];
    int group_of[screen_rows * screen_cols]; // each span's place among the pens
    span rest[screen_rows * screen_cols];
    int plain_order[screen_rows * screen_cols], rest_order[screen_rows * screen_cols];
    int pen_group[1u << 10] = {}; // pen -> 1 + its place among the picture's pens; 0: not among them
    int bucket[1u << 10];
    std::uint32_t pens[1u << 10];
    // The spans' bodies: no body is longer than its cells' glyphs (4 bytes
    // at most), and the cells of the plain picture and of what follows a
    // move are each at most the page's.
    char bodies[2 * 4 * screen_rows * screen_cols + block_slack];
    std::size_t bodies_length;
};

// A move of the terminal's cells as planned for one picture: the looks the
// move leaves in the rows of the picture's changes, and (for deletes and
// inserts) the rows it shifts along.
struct move_scratch {
    std::uint32_t moved[screen_rows * screen_cols];
    bool row_shifted[screen_rows];
};

// ---- The presenter's state ---------------------------------------------------------

// What the terminal shows now, as far as the presenter knows it, and the
// presenter's working space.  Large (about 200 KB): callers keep it off the
// stack.
struct presenter_state {
    bool known = false; // false: nothing is known, the next picture is sent whole
    // The page last presented, as it was handed in (or as its rows were
    // gathered: see drawn): the one copy of the last picture.  The rows a
    // band leaves out are kept as they were when last shown, and nothing is
    // kept while the page cannot be shown.
    std::uint8_t page[page_bytes] = {};
    // Each cell as shown where the view puts it: glyph and pen.
    std::uint32_t looks[screen_rows * screen_cols] = {};
    // The same, kept for moving the terminal's cells (while looks takes a
    // picture's new ones), where looks_kept says so.
    std::uint32_t looks_before[screen_rows * screen_cols] = {};
    bool looks_kept = false;
    bool monochrome = false; // the mode and style the looks were made in
    present_style style;
    int columns = screen_cols, rows = screen_rows; // the terminal's size
    page_view view;                                // where the last picture stood (for page_cell_at)
    // Where the rows drawn stand: view itself, or for a band with rows kept
    // beside it, the rows shown gathered one under another from the top of
    // gathered, as one band of whole rows.  Every step of a picture after
    // the gathering works in drawn's rows: page, looks, the cursor and the
    // moves of the terminal's cells are all of the gathered page then.
    page_view drawn;
    std::uint8_t gathered[page_bytes] = {};
    bool blink_off = false;                        // the blink phase of the last picture (host blinking)
    int cursor_row = -1, cursor_col = -1;          // the terminal's cursor, in page rows and columns; -1: not known
    int cursor_shown = -1;                         // 1 shown, 0 hidden, -1 not known
    int want_row = -1, want_col = -1;              // the hardware cursor of the last picture
    std::uint32_t pen = 0;                         // the terminal's SGR state (see present.cpp)
    bool pen_known = false;
    // The working space of the picture being made (see above).
    picture_scratch scratch{};
    move_scratch moves{};
};

// The terminal's content is unknown (a resize, a resume, the notice shown):
// the next picture clears the terminal and is sent whole.
void presenter_forget(presenter_state& state);
// The terminal is columns x rows from now on (80 x 25 until told).  A new
// size forgets what the terminal shows.
void presenter_resize(presenter_state& state, int columns, int rows);
// Append to out the bytes that turn what the terminal shows into this picture:
// page is the 4000-byte page, the hardware cursor (0-based) is shown on the
// cell of its linear address row x 80 + col where that is 0 to 1999 (so
// (r, 80) shows at (r + 1, 0)) and hidden beyond; monochrome
// shows attributes the monochrome adapter's way; blink_off is the blink phase
// in which blinking cells are hidden (with style.host_blink only).  The rows
// style.keep_rows names stay in view on a short terminal (see view_of_page);
// state.view says where the picture stands afterwards.  Nothing
// at all is appended when the terminal already shows this picture, or when it
// cannot show the page (see view_of_page).
void present_picture(presenter_state& state, const std::uint8_t* page, int cursor_row, int cursor_col, bool monochrome,
                     const present_style& style, std::string& out, bool blink_off = false);

} // namespace tesseline
