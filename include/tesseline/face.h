// face.h -- the library in C++ terms: a window handle that opens and closes
// its window, plain int arguments, named colours and directions, UTF-8 text,
// and each key as one value, text written in place, drawing, a saved
// rectangle and the mouse.  Made of the calls of tesseline.h and keeping no
// state of its own, so the two can be mixed freely.  One header for all of
// it, a little past the usual length, so that a program includes one file.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <tesseline/export.h>
#include <tesseline/key_names.h>
#include <tesseline/keys.h>
#include <tesseline/tesseline.h>

// Everything here may be brought in with `using namespace tesseline::face;`:
// none of it is named like the C library's functions (printf) or the C-style
// calls (box, window, color), and the key constants and key_name come along.
// Nothing throws but to_cp437 and key_name, whose strings may fail to be
// allocated.
// Arguments are ints; one outside -32768 to 32767 is refused as an id that
// names no window is: the call does nothing and says so.
namespace tesseline::face {

using namespace tesseline::keys;

// ---- Colours and directions ---------------------------------------------------------

// The adapter's 16 colours.  As a background, dark_grey and those after it
// set the attribute's blink bit: the text blinks (or, where the host shows
// blink as a bright background, stands on the bright colour).
enum class colour {
    black,
    blue,
    green,
    cyan,
    red,
    magenta,
    brown,
    light_grey,
    dark_grey,
    light_blue,
    light_green,
    light_cyan,
    light_red,
    light_magenta,
    yellow,
    white,
};

// The four ways a window moves, one row or column at a time.
enum class direction { up = 1, right = 2, down = 3, left = 4 };

// ---- Text ---------------------------------------------------------------------------

// Code page 437 bytes, to print as they are: every byte is the glyph of its
// code, as the C-style calls take text.
struct cp437_text {
    std::string_view bytes;
};

// UTF-8 text in code page 437: ASCII as itself, every other character the code
// of its glyph in the code page (é 82h, ═ CDh, ☺ 01h, ⌂ 7Fh, the no-break space
// FFh); the curly quotes as ' and ", the dashes as -; '?' for a character the
// code page has no glyph for and for each sequence that is not UTF-8.  One
// byte for each character, never more bytes than the text had.
TESSELINE_API std::string to_cp437(std::string_view utf8);

// ---- The whole screen -------------------------------------------------------------
// Positions are 1-based: rows 1 to 25, columns 1 to 80.

// The colour everything is drawn in that is not a window's (the C-style
// current_color), and the colour a window opened without colours takes.
TESSELINE_API void set_colour(colour fg, colour bg = colour::black);
// Blank the whole screen in the current colour; the cursor goes to row 1, column 1.
TESSELINE_API void clear_screen();
// Put the cursor at (row, col) and print the text there in the current colour
// as the C-style printf prints: line feed, carriage return, backspace, form
// feed and tab act, everything else shows as a glyph (in UTF-8 text, a glyph
// whose code would act shows as '?'); it wraps at column 80 and the screen
// scrolls below row 25.  A NUL ends the text; there is no limit on its length.
// False, and nothing done, for a position outside the 16-bit range.
TESSELINE_API bool print_at(int row, int col, std::string_view utf8);
TESSELINE_API bool print_at(int row, int col, cp437_text text);

// Write the text at (row, col) in the colours given, for this call alone:
// every code is its glyph (nothing acts), the text is cut off at column 80
// (and left of column 1; a row off the screen writes nothing), and neither
// the cursor nor current_color moves, so nothing ever scrolls, not even a
// write that fills row 25 to column 80.  For bars, highlights and status
// lines.  A NUL ends the text.  False, and nothing done, for a position
// outside the 16-bit range.
TESSELINE_API bool write_at(int row, int col, std::string_view utf8, colour fg, colour bg = colour::black);
TESSELINE_API bool write_at(int row, int col, cp437_text text, colour fg, colour bg = colour::black);
// One cell: the glyph (a code page 437 code, 0 to 255, or the first character
// of UTF-8 text) in the colours given; the cursor and current_color stay.
// False, and nothing done, for a code outside 0 to 255, empty text or a
// position outside the 16-bit range.
TESSELINE_API bool put_cell(int row, int col, int glyph, colour fg, colour bg = colour::black);
TESSELINE_API bool put_cell(int row, int col, std::string_view utf8_glyph, colour fg, colour bg = colour::black);

// ---- Drawing on the screen ----------------------------------------------------------
// As the C-style calls draw, in the current colour, leaving the cursor where
// they leave it; each returns false, with nothing drawn, for an argument
// outside the 16-bit range (a glyph code: outside 0 to 255; a glyph text:
// empty).  The rectangle is the caller's to keep on the screen.

// The two kinds of frame: ╔═╗ (double lines) and ┌─┐ (single lines).
enum class frame_lines { double_lines, single_lines };

// A frame on the rectangle; the inside is left alone; the cursor ends on the
// bottom-right corner (as box and minor_box).
TESSELINE_API bool draw_box(int top, int left, int bottom, int right,
                            frame_lines lines = frame_lines::double_lines);
// The exploding box: double-line frames growing from the centre to the
// rectangle, each with a blank inside (as window).
TESSELINE_API bool exploding_box(int top, int left, int bottom, int right);
// count cells of the glyph rightwards from (row, col); the cursor ends just
// after the bar (as h_bar: column 81 after a bar ending in column 80).
TESSELINE_API bool horizontal_bar(int row, int col, int count, int glyph);
TESSELINE_API bool horizontal_bar(int row, int col, int count, std::string_view utf8_glyph);
// count cells of the glyph downwards from (row, col); the cursor ends on the
// last of them (as v_bar).
TESSELINE_API bool vertical_bar(int row, int col, int count, int glyph);
TESSELINE_API bool vertical_bar(int row, int col, int count, std::string_view utf8_glyph);
// Scroll the rectangle up or down by lines, blank rows in the current colour
// coming in; 0, or more than its height, blanks it; the cursor stays (as
// scroll).  False, and nothing done, for fewer than 0 lines.
TESSELINE_API bool scroll_up(int top, int left, int bottom, int right, int lines = 1);
TESSELINE_API bool scroll_down(int top, int left, int bottom, int right, int lines = 1);
// Blank the rectangle in the current colour; the cursor stays.
TESSELINE_API bool clear_rectangle(int top, int left, int bottom, int right);

// ---- The cursor ---------------------------------------------------------------------
// As on the adapter, a cursor whose address lies beyond the page is not
// shown: hiding moves it there, 128 rows down, and showing brings it back to
// the cell it was on, so the hidden cursor still knows its place and the face
// keeps no state.  Any call that puts the cursor somewhere (a locate, a
// print, a window operation) shows it there; write_at and put_cell keep it
// hidden.

// Hide the cursor; one already off the page stays as it is.
TESSELINE_API void hide_cursor();
// Show the cursor hidden by hide_cursor where it was; nothing otherwise.
TESSELINE_API void show_cursor();
// True while the cursor's address lies beyond the page (nothing is shown).
TESSELINE_API bool cursor_hidden();

// ---- Windows ------------------------------------------------------------------------

// A window's frame: the screen rows and columns of its edges, 1-based and
// inclusive; all 0 for no window.
struct rectangle {
    int top = 0, left = 0, bottom = 0, right = 0;
};
// A window's cursor, relative to its frame: 1, 1 is the first inside cell;
// 0, 0 for no window.
struct position {
    int row = 0, col = 0;
};

inline bool operator==(const rectangle& a, const rectangle& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline bool operator!=(const rectangle& a, const rectangle& b) { return !(a == b); }
inline bool operator==(const position& a, const position& b) { return a.row == b.row && a.col == b.col; }
inline bool operator!=(const position& a, const position& b) { return !(a == b); }

// What part of a window a cell shows (see The mouse).
enum class window_part;

// One open window, owned: the constructor opens it and the destructor closes
// it (putting back what lay under it).  A handle can be moved, never copied.
// A handle that could not open its window is empty: it says so (is_open,
// operator bool), and every call on it does nothing and returns false.
// The window may also be closed with the C-style close_window: the handle
// is empty from then on, and stays so when a later window is given the same
// id (it remembers which opening of the id it holds), so its end closes
// nothing that is not its own.
class TESSELINE_API text_window {
public:
    // An empty handle.
    text_window() noexcept = default;
    // Open a window with its frame on the rectangle, in the current colour, on
    // top of the others; its cursor at 1, 1.  Empty when the table of 255
    // windows is full, the rectangle is not on the screen (or is less than two
    // rows or two columns), its memory cannot be had, or an argument is
    // outside the 16-bit range.
    text_window(int top, int left, int bottom, int right) noexcept;
    // The same in the colours given; the current colour is left as it was.
    text_window(int top, int left, int bottom, int right, colour fg, colour bg) noexcept;
    text_window(text_window&& other) noexcept;
    // Closes the window this handle held, then takes the other's.
    text_window& operator=(text_window&& other) noexcept;
    text_window(const text_window&) = delete;
    text_window& operator=(const text_window&) = delete;
    ~text_window();

    // True while the handle holds an open window.
    bool is_open() const noexcept;
    explicit operator bool() const noexcept { return is_open(); }
    // The id the C-style calls know the window by; -1 for an empty handle.
    int id() const noexcept;
    // Let go of the window, leaving it open: returns its id (-1 when empty)
    // and the handle is empty.
    int release() noexcept;
    // Close the window now (the handle is empty afterwards).
    bool close() noexcept;

    // Each of these first brings the window to the top.

    // Print at the window's cursor in its colour: tab (ten columns on, or
    // back to column 1), line feed, form feed and carriage return act; every
    // other character shows as its glyph (in UTF-8 text, as '?' where it has
    // none or where its code is one of those four); the text wraps and
    // scrolls inside the frame.  A NUL ends the text.
    bool print(std::string_view utf8) noexcept;
    bool print(cp437_text text) noexcept;
    // The same in the colours given, for this call alone (blank rows its
    // scrolling brings in too); the window's own colour is kept for later.
    bool print(std::string_view utf8, colour fg, colour bg) noexcept;
    bool print(cp437_text text, colour fg, colour bg) noexcept;
    // Write the text at (row, col) of the inside in the colours given, as the
    // whole-screen write_at does: every code its glyph, cut off at the
    // inside's edges, nothing scrolling, not even in the inside's last cell.
    // The window's cursor, the hardware cursor (where bringing the window up
    // left it) and current_color stay.
    bool write_at(int row, int col, std::string_view utf8, colour fg, colour bg = colour::black) noexcept;
    bool write_at(int row, int col, cp437_text text, colour fg, colour bg = colour::black) noexcept;
    // Put the window's cursor at (row, col) of its inside, cut back to its
    // last inside row and column.
    bool locate(int row, int col) noexcept;
    // Scroll the inside up or down by lines, blank lines coming in; 0 blanks
    // the inside.  The cursor stays.
    bool scroll_up(int lines = 1) noexcept;
    bool scroll_down(int lines = 1) noexcept;
    // Blank the inside; the cursor goes to 1, 1.
    bool clear() noexcept;
    // The colour of the window's text, blank lines and frame from now on (the
    // frame takes it at its next redraw).
    bool set_colour(colour fg, colour bg = colour::black) noexcept;
    // Move the window, frame and contents, one row or column.  True when it
    // moved: false at the edge of the screen (the window is still brought up).
    bool move(direction where) noexcept;
    // Bring the window to the top.
    bool activate() noexcept;
    // Which part of this window the screen cell (row, col) shows: its top
    // edge (the frame's top row, corners included), the rest of its frame,
    // or its inside; none when the cell is outside the window, another
    // window covers it there, or the handle is empty.  Changes nothing.
    window_part part_at(int row, int col) const noexcept;
    // Bring the window to the top and move it rows down (up when negative)
    // and cols right (left when negative), one cell at a time by move(), a
    // row and a column in turn, so what lay under it comes back exactly and
    // the window slides on the diagonal.  Where an edge of the screen stops
    // it, it goes as far as it can that way and keeps going the other.  True
    // when it went the whole way; false when an edge stopped it short (frame()
    // tells where it is) or the handle is empty.
    bool drag(int rows, int cols) noexcept;

    // What the C-style calls cannot tell.
    rectangle frame() const noexcept;
    position cursor() const noexcept;
    bool is_on_top() const noexcept;

private:
    void take(std::int16_t id) noexcept;
    bool print_in(std::string_view text, bool utf8, colour fg, colour bg) noexcept;
    bool write_in(int row, int col, std::string_view text, bool utf8, colour fg, colour bg) noexcept;

    std::int16_t id_ = -1;
    std::uint32_t generation_ = 0; // the slot's generation when the window opened
};

// The id of the window on top, -1 when none is open.
TESSELINE_API int top_window_id() noexcept;
// How many windows are open.
TESSELINE_API int windows_open() noexcept;

// ---- A saved rectangle --------------------------------------------------------------

// The cells of a screen rectangle, kept as a value: saved when it is made and
// put back, exactly, when it ends, or earlier by restore(), or never once
// released.  Move-only; a moved-from one holds nothing.  Empty (and every
// call on it does nothing and returns false) when the rectangle is not on the
// screen (rows 1 to 25, columns 1 to 80, bottom >= top, right >= left), its
// memory cannot be had, or an argument is outside the 16-bit range.  The
// cursor and current_color are never touched.
class TESSELINE_API saved_rectangle {
public:
    saved_rectangle() noexcept = default;
    saved_rectangle(int top, int left, int bottom, int right) noexcept;
    saved_rectangle(saved_rectangle&& other) noexcept;
    // Puts back the cells this one held, then takes the other's.
    saved_rectangle& operator=(saved_rectangle&& other) noexcept;
    saved_rectangle(const saved_rectangle&) = delete;
    saved_rectangle& operator=(const saved_rectangle&) = delete;
    ~saved_rectangle();

    bool is_saved() const noexcept { return cells_ != nullptr; }
    explicit operator bool() const noexcept { return is_saved(); }
    // The rectangle held; all 0 when empty.
    rectangle area() const noexcept;
    // Put the cells back now; empty afterwards.
    bool restore() noexcept;
    // Forget the cells without putting them back; empty afterwards.
    bool release() noexcept;

private:
    std::uint8_t* cells_ = nullptr;
    std::int16_t top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;
};

// ---- The mouse ----------------------------------------------------------------------
// The pointer and the buttons as the old text-mode driver knew them, and
// mouse input as events beside the keys.  Cells are the page's, rows 1 to 25
// and columns 1 to 80, whatever the size of the terminal.  Nothing here
// turns mouse input into keys: next_key stays keys alone, and a program that
// never calls use_mouse never has mouse reporting turned on.

enum class mouse_button { none = -1, left = 0, right = 1, middle = 2 };

// Ask for the mouse: how many buttons it has (3 in a terminal, in the
// browser and in a headless run; 0 with no host started, when there is no
// mouse).  The pointer is hidden and put at row 13, column 41, no button is
// held and every count of presses and releases starts at 0.
TESSELINE_API int use_mouse();
// Show and hide the text pointer, a cell shown with its colours turned over.
// The host draws it over the picture only, so nothing need be hidden around
// a write.  Hides are counted: after two hides it takes two shows.
TESSELINE_API void show_pointer();
TESSELINE_API void hide_pointer();
// Moves with no button held come from next_input only while this is on
// (off after use_mouse); moves with a button held always do.
TESSELINE_API void report_moves(bool on);

// The buttons held, as bits of one number (left 1, right 2, middle 4).
constexpr bool is_held(int buttons, mouse_button b)
{
    return b != mouse_button::none && (buttons >> static_cast<int>(b) & 1) != 0;
}

// Where the pointer is and which buttons are held now.
struct pointer_state {
    int row = 0, col = 0;
    int buttons = 0;
};
TESSELINE_API pointer_state pointer();

// How many times a button went down (or up) since the last ask for it, and
// the cell of the last time; count 0 and the cell 0, 0 when it did not.  The
// count then starts again from 0.  All 0 for mouse_button::none.
struct button_count {
    int count = 0;
    int row = 0, col = 0;
};
TESSELINE_API button_count presses(mouse_button b);
TESSELINE_API button_count releases(mouse_button b);

// The next input, key or mouse, as one value.
enum class input_kind { none, key, press, release, move, wheel_up, wheel_down };
struct input {
    input_kind kind = input_kind::none;
    int key = 0;          // kind key: the key value, as next_key gives it; 0 otherwise
    int row = 0, col = 0; // the mouse's cell (for a key: where the pointer is)
    mouse_button button = mouse_button::none; // press and release: which one
    int buttons = 0;      // the buttons held after the event, as bits
    bool shift = false, ctrl = false, alt = false; // mouse events only
};

// Wait for the next input: a key, or mouse input once use_mouse has been
// called.
TESSELINE_API input next_input();
// Wait at most milliseconds for it (0 or less: only look): kind none when
// nothing came.
TESSELINE_API input next_input_within(int milliseconds);

// What part of a window a cell shows.
enum class window_part { none, inside, frame, top_edge };
struct window_hit {
    int id = -1; // the window's id, -1 for none
    window_part part = window_part::none;
};
// The topmost open window at the screen cell (row, col), frame included,
// and the part of it there (top_edge for the frame's top row, corners
// included); id -1 and none where no window is, or for a position outside
// the 16-bit range.
TESSELINE_API window_hit window_at(int row, int col) noexcept;

// ---- Keys ---------------------------------------------------------------------------
// One value per key (see keys.h): a character's code, 256 x the scan code of a
// key without one (key_up, key_f1, key_alt_x), 0 for none.

// Wait for a key.
TESSELINE_API int next_key();
// Wait at most milliseconds for a key: the key, or 0 when none came.
TESSELINE_API int next_key_within(int milliseconds);
// True when a key can be read without waiting.
using tesseline::key_waiting;

} // namespace tesseline::face
