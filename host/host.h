// host/host.h -- what the host's parts share: the presenter (page to terminal
// bytes), the keyboard decoder (terminal bytes to DOS key codes), and the
// host's runtime (terminal, clock, pacing, dumps and recordings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <tesseline/host.h>
#include <tesseline/screen.h>

namespace tesseline {

// ---- Presenter ------------------------------------------------------------------
// (host/present.cpp, host/cp437.cpp)

// ---- Keyboard decoder ---------------------------------------------------------------
// (host/keyboard.cpp)
// Raw terminal bytes to DOS key codes.  A key with a character gives its code
// (Enter 13, Backspace 8, Tab 9, Esc 27); a key without one gives 0 and then
// its scan code (Up is "\0H"); a modified key DOS has no code for gives
// nothing.  xterm/VT (CSI, SS3, with modifiers), Linux console and rxvt
// sequences are understood; unknown sequences are swallowed whole; text between
// bracketed-paste markers comes as plain characters.

struct key_decoder {
    std::string pending;   // bytes of a sequence not yet whole (or a lone Esc)
    bool in_paste = false; // between ESC [ 200 ~ and ESC [ 201 ~
    bool swallowing = false; // inside an over-long sequence, dropping to its end
};

// How long a lone Esc waits for a following byte before it counts as the Esc key.
constexpr int escape_timeout_ms = 25;
// How long a sequence cut short may wait for the rest before it is dropped.
constexpr int sequence_timeout_ms = 500;

// Decode n bytes, appending the key codes they complete to codes.  Bytes that
// may begin a longer sequence stay in the decoder until the next call.
void decode_bytes(key_decoder& decoder, const char* bytes, std::size_t n, std::string& codes);
// True while the decoder holds bytes that could still become a key.
bool decoder_waiting(const key_decoder& decoder);
// Milliseconds to wait for more bytes before decode_timeout: -1 when nothing is
// held, escape_timeout_ms for a lone Esc (or Esc O, Esc [), else sequence_timeout_ms.
int decoder_wait_ms(const key_decoder& decoder);
// Nothing more came in time: a held lone Esc gives 27 (Esc Esc 27 27, Esc O and
// Esc [ Alt-O and Alt-[); a cut-short sequence is dropped; held paste text comes
// out as it stands.  The decoder is empty afterwards.
void decode_timeout(key_decoder& decoder, std::string& codes);

// ---- Terminal --------------------------------------------------------------------------
// (host/terminal.cpp)
// The controlling terminal (/dev/tty), never standard input or output: raw
// mode (the terminal still turns Ctrl-C into SIGINT, Ctrl-Z into SIGTSTP), the
// alternate screen, no auto-wrap, bracketed paste.  Restored on every ending:
// terminal_close, exit() (registered with atexit), Ctrl-C / SIGINT (exit 130),
// SIGTERM (143), SIGHUP (129), fatal signals (restored, then passed on to the
// handler that was there before).  Those three signals end the program at once
// with _exit, so whatever must survive them (dumps) is best written with plain
// write(2) as it goes.  SIGTSTP restores and stops; SIGCONT re-enters raw mode
// and the alternate screen and asks for a full repaint; SIGWINCH asks for one.

// The results of terminal_read_key that are not key codes.
constexpr int key_end_of_input = -1; // the terminal hung up or cannot be read
constexpr int key_repaint = -2;      // a resize or resume: present in full, then read again
constexpr int key_timed_out = -3;    // nothing came within the time asked for

// Open the controlling terminal and take it over as above, asking it (for at
// most 200 ms) whether it has synchronized output.  Returns 0, or, after a
// one-line message on standard error, the exit status to end with: 2 when there
// is no controlling terminal or it is not a terminal.  Only one can be open.
int terminal_open();
// Put the terminal back as it was found (main screen, cooked mode, cursor
// shown) and release it.  Harmless when not open, and twice.
void terminal_close();
// True between terminal_open and terminal_close.
bool terminal_is_open();
// Send bytes with one write (continued only if the terminal takes part of it).
// False when the terminal is gone or not open; the caller ends quietly, exit 1.
bool terminal_write(const std::string& bytes);
// The next DOS key code, 0 to 255, waiting at most timeout_ms (-1 forever).
// Returns key_repaint when a resize or resume is pending (also on entry; it
// stays pending until terminal_needs_repaint), key_timed_out, or
// key_end_of_input: the caller then ends with "end of input", exit 1.  A Ctrl-C
// that arrives as a byte (the terminal's interrupt character switched off)
// ends the program as SIGINT does.
int terminal_read_key(int timeout_ms = -1);
// True once after each resize or resume (and after terminal_open): the next
// picture must be sent in full.  Reads the terminal's size afresh.
bool terminal_needs_repaint();
// The terminal's size as last read (80 x 25 when it cannot be told).
int terminal_columns();
int terminal_rows();
// True when the terminal holds the 80 x 25 page.
bool terminal_fits();
// "terminal is W x H; TESSELINE needs 80 x 25" with the size filled in.
std::string terminal_notice();
// The bytes that show the notice alone on a cleared screen, to write in place
// of the picture while the terminal is too small.
std::string terminal_notice_bytes();
// True when the terminal answered at open that it has synchronized output
// (DEC private mode 2026).
bool terminal_sync_confirmed();

// ---- Runtime -------------------------------------------------------------------------
// (host/hooks.cpp, host/terminal.cpp, ...)

} // namespace tesseline
