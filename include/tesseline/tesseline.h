// tesseline.h -- the library's operations: whole-screen colour, cursor, characters,
// bars, scrolls, boxes and printing, rectangle save and restore, the windows,
// the key reads and the mouse.
// SPDX-License-Identifier: MIT
#pragma once

// What the calls need and no more: a program that includes this header pays
// for it at every compile.  (key_name, which returns a std::string, is in
// key_names.h.)
#include <cstdint>

#include <tesseline/export.h>
#include <tesseline/keys.h>

namespace tesseline {

// The library is single-threaded: its state (the page, the cursor,
// current_color, the window table) is plain globals with no lock, so every
// call must come from one thread.  A checking build (TESSELINE_CHECKING, as
// CMake's Debug builds define) stops a second thread at its first call that
// reads or draws the screen, with a message on standard error, and aborts;
// other builds do not check.

// ---- The screen -----------------------------------------------------------
// Positions are 1-based: rows 1 to 25, columns 1 to 80.  Attributes are
// foreground + 16 x background; bit 7 blinks.

// The attribute of everything written and every cell blanked (its low byte).
// 7 at start.  Window operations set it while they draw and put it back.
extern TESSELINE_API std::int16_t current_color;

// 1 once a rectangle copy has seen the monochrome adapter (video mode 7).
extern TESSELINE_API std::int16_t mono_display;

// The segment of display memory (B000h on the monochrome adapter, B800h
// otherwise); sets mono_display.  Asks the adapter afresh on every call.
TESSELINE_API std::uint16_t video_segment();
// The segment that names the program's own memory to the far copy.
TESSELINE_API std::uint16_t data_segment();
// Wait for the next vertical retrace and blank the colour display; nothing on
// the monochrome adapter.
TESSELINE_API void display_off();
// Show the colour display again (80-column colour text, blinking enabled);
// nothing on the monochrome adapter.
TESSELINE_API void display_on();

// Copy a screen rectangle (corners included) into buffer, direction 0, or the
// buffer onto the rectangle, any other direction.  The buffer holds the rows
// from the top, each row's cells from the left, two bytes a cell; the caller
// gives rows x cols x 2 bytes.  Nothing happens when bottom < top or right <
// left; bytes that would fall outside the 4000-byte page are not copied (a save
// leaves those buffer bytes as they were).
TESSELINE_API void save_restore(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                                std::uint8_t* buffer, std::int16_t direction);
// Copy count bytes from source to destination, forwards; nothing for count <= 0.
TESSELINE_API void copy_bytes(const std::uint8_t* source, std::uint8_t* destination, std::int16_t count);

// ---- Colour, cursor and characters ----------------------------------------

// Set current_color to fg + 16 x bg, unmasked: 16 or more carries upward.
TESSELINE_API void color(std::int16_t fg, std::int16_t bg);
// Put the cursor at (row, col).  Returns 0.
TESSELINE_API std::int16_t locate(std::int16_t row, std::int16_t col);
// Write ch at the cursor in the current colour and move one cell on: to the
// next row's first column after column 80, nowhere from row 25, column 80.
// Returns 0.
TESSELINE_API std::int16_t place(std::int16_t ch);
// count cells of ch straight down from the cursor; the cursor ends on the last
// of them.  Returns 0.
TESSELINE_API std::int16_t v_bar(std::int16_t count, std::int16_t ch);
// count cells of ch rightwards from the cursor; the cursor ends on the cell
// after the bar (column 81 after a bar that ends in column 80).  Returns 0.
TESSELINE_API std::int16_t h_bar(std::int16_t count, std::int16_t ch);
// Scroll the rectangle up (direction 0) or down (1) by lines, blank rows in the
// current colour coming in; lines 0 blanks it.  The cursor stays.  Other
// directions do nothing.  Returns 0.
TESSELINE_API std::int16_t scroll(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                                  std::int16_t lines, std::int16_t direction);

// ---- Boxes ------------------------------------------------------------------

// A double-line frame on the rectangle in the current colour; the inside is
// left alone; the cursor ends on the bottom-right corner.
TESSELINE_API void box(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
// The same in single lines.
TESSELINE_API void minor_box(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
// An exploding box: double-line frames growing from the centre to the
// rectangle, each with a blank inside.  A one-cell target draws nothing.
TESSELINE_API void window(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);

// ---- Printing -----------------------------------------------------------------

// Format as the standard printf does and write the text at the cursor in the
// current colour: line feed (new line, column 1), carriage return, backspace
// (not in column 1), form feed (clear the screen), tab (eight columns on) act;
// every other byte is written as its glyph; output wraps at column 80 and the
// whole screen scrolls below row 25.  Shows at most 499 characters, stops at a
// NUL, and returns the formatter's full count.
TESSELINE_API std::int16_t printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Blank the whole screen in the current colour; the cursor goes to row 1, column 1.
TESSELINE_API void cls();

// ---- Windows ------------------------------------------------------------------
// Up to 255 windows, each addressed by the id open_window gave it.  The top
// window has a double-line frame, the others a single-line one.  An id that
// names no open window changes nothing; those that return a value return -1.

// Open a window with its frame on the rectangle, in the current colour, on top
// of the others, with what lies under it saved.  The cursor goes to its first
// inside cell.  Returns its id, or -1 when the table is full, the rectangle is
// not on the screen (or is less than two rows or two columns), or its save
// buffer cannot be had.
TESSELINE_API std::int16_t open_window(std::int16_t top_row, std::int16_t left_col, std::int16_t bottom_row,
                                       std::int16_t right_col);
// Close a window and put back what lay under it; the windows over it keep
// their contents and order.  Returns 0, or -1 when no window is open.
TESSELINE_API std::int16_t close_window(std::int16_t id);
// Bring the window to the top and put the cursor at (row, col) of its inside
// (1,1 the first inside cell), cut back to its last inside row and column.
TESSELINE_API void locate_window(std::int16_t id, std::int16_t row, std::int16_t col);
// Bring the window to the top.  Returns 0, or -1 when no window is open.
TESSELINE_API std::int16_t activate(std::int16_t id);
// Set the colour the window's text, blank rows and frame are drawn in from now on.
TESSELINE_API void color_window(std::int16_t id, std::int16_t fg, std::int16_t bg);
// Bring the window to the top and scroll its inside up (0) or down (1) by lines;
// lines 0 blanks it.
TESSELINE_API void scroll_window(std::int16_t id, std::int16_t lines, std::int16_t direction);
// Bring the window to the top, blank its inside, cursor to its first inside cell.
TESSELINE_API void cls_window(std::int16_t id);
// Bring the window to the top and print text at its cursor in its colour:
// tab (ten columns on, or back to column 1), line feed, form feed, carriage
// return act; everything else is a glyph; wraps and scrolls inside the frame.
TESSELINE_API void print_window(std::int16_t id, const char* text);
// Bring the window to the top and move it one row or column: 1 up, 2 right,
// 3 down, 4 left; refused at the screen's edge; other values do not move it.
TESSELINE_API void move_window(std::int16_t id, std::int16_t direction);

// ---- Keys -------------------------------------------------------------------------
// Keys come from the host (host.h): the terminal's keyboard, or a key script.
// With no host started there is no keyboard, and each of these ends the
// program with a message.  In a run from a key script, the next key is
// waiting --key-delay seconds of adapter time after the program first looks
// for it (polls and reads alike); the second code of a two-code key is
// waiting at once.  Polls let a millisecond of adapter time pass, as a
// person's keyboard would, and when the script is empty a program that goes
// on looking ends, once --key-delay has passed, as a key read at the end of
// the script does.

// Wait for a key and return its code, 0 to 255, with no echo.  A key without a
// character gives 0, then its scan code at the next read.  Each call writes a
// page record to --dump-pages first.
TESSELINE_API std::int16_t read_key();
// True when read_key would return at once: how a program animates while it
// watches the keyboard.  Writes no page record.
TESSELINE_API bool key_waiting();
// read_key, waiting at most milliseconds (0 or less: only looking): the code,
// or -1 when no key came in time (then no page record is written).
TESSELINE_API std::int16_t read_key_within(int milliseconds);

// ---- The mouse ----------------------------------------------------------------
// The mouse as the old text-mode driver gave it, and its input as events.
// Cells are the page's, rows 1 to 25 and columns 1 to 80, whatever the size
// of the terminal; a click outside the page is dropped.  Buttons are numbered
// as the driver numbered them, and held buttons are bits of one number.
// Nothing here turns mouse input into key codes: read_key, key_waiting and
// read_key_within stay keys alone, and a program that never calls
// mouse_reset never has mouse reporting turned on.

constexpr std::int16_t mouse_left = 0, mouse_right = 1, mouse_middle = 2;       // a button's number
constexpr std::int16_t mouse_left_bit = 1, mouse_right_bit = 2, mouse_middle_bit = 4; // bits of the buttons held
constexpr std::int16_t mouse_shift = 1, mouse_ctrl = 2, mouse_alt = 4;              // bits of the modifiers

// Ask for the mouse: the number of its buttons, 3, or 0 when there is none.
// Reporting is turned on, the pointer is hidden (shown after one
// mouse_show) and put in the middle of the page, row 13, column 41, no
// button held, every count of presses and releases 0.
TESSELINE_API std::int16_t mouse_reset();
// Show and hide the text pointer: the cell under it shown with its colours
// turned over (attribute & 77h, XOR 77h).  The host draws it over the
// picture only; the page never holds it, so nothing need be hidden around a
// write.  As with the driver, hides are counted: after two hides it takes
// two shows to show it again, and a show while it is shown does nothing.
TESSELINE_API void mouse_show();
TESSELINE_API void mouse_hide();
// The pointer's cell (either pointer may be null) and the buttons held now,
// as bits.
TESSELINE_API std::int16_t mouse_state(std::int16_t* row, std::int16_t* col);
// How many times button was pressed (released) since the last ask for it,
// with the cell of the last of them in row and col (left as they are when
// there was none).  The count then starts again from 0.  -1 for a button
// that is not 0, 1 or 2.
TESSELINE_API std::int16_t mouse_presses(std::int16_t button, std::int16_t* row, std::int16_t* col);
TESSELINE_API std::int16_t mouse_releases(std::int16_t button, std::int16_t* row, std::int16_t* col);
// Moves with no button held come as events (input_move) only while asked for
// (on nonzero); moves with a button held always do.  The pointer follows
// every move while it is shown either way.
TESSELINE_API void mouse_moves(std::int16_t on);

// ---- Input events ---------------------------------------------------------------
// One wait for the next input, key or mouse, for programs that take both.

constexpr std::int16_t input_key = 1, input_press = 2, input_release = 3, input_move = 4, input_wheel_up = 5,
                       input_wheel_down = 6;

struct input_event {
    std::int16_t kind = 0;      // input_key ... input_wheel_down
    int key = 0;                // input_key: the key value of keys.h (a character's code, 256 x a scan code)
    std::int16_t row = 0;       // the mouse's cell, and the pointer's after the event (a key: the pointer's)
    std::int16_t col = 0;
    std::int16_t button = -1;   // press and release: which button; -1 otherwise
    std::int16_t buttons = 0;   // the buttons held after the event, as bits
    std::int16_t modifiers = 0; // mouse events: Shift, Ctrl and Alt held, as bits; 0 for keys
};

// Wait at most milliseconds (negative: as long as it takes) for the next
// input: 1 with event filled, 0 when nothing came in time.  Mouse events come
// only after mouse_reset.  Each call that returns an event writes a page
// record to --dump-pages first, as a key read does.
TESSELINE_API std::int16_t read_input(input_event* event, int milliseconds = -1);

// ---- What lies at a cell --------------------------------------------------------

constexpr std::int16_t window_inside = 1, window_frame = 2, window_top_edge = 3;

// The id of the topmost open window whose frame or inside holds (row, col),
// or -1 when none does.  part, when not null, is set to window_top_edge for
// the frame's top row (its corners included), window_frame for the rest of
// the frame, window_inside inside it; 0 with -1.
TESSELINE_API std::int16_t window_at(std::int16_t row, std::int16_t col, std::int16_t* part);

} // namespace tesseline
