// host/host.h -- what the host's parts share: the presenter (page to terminal
// bytes), the keyboard decoder (terminal bytes to DOS key codes), and the
// host's runtime (terminal, clock, pacing, dumps and recordings).
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <tesseline/host.h>
#include <tesseline/screen.h>

#include "sys/sys.h"

namespace tesseline {

// ---- Presenter ------------------------------------------------------------------
// (host/present.cpp)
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
    bool ascii = false;            // plain ASCII glyphs for fonts without the code page's
    bool blink_as_bright = false;  // attribute bit 7 as a bright background, not blinking
    bool sync = false;             // wrap each picture in synchronized output (DEC mode 2026)
    // The terminal erases in the current background colour (xterm, VTE, kitty,
    // tmux, the Linux console; not GNU screen by default): runs of blanks may
    // then be sent as an erase.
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
    bool top_left = false;         // the page at the terminal's top left, not centred
};

// The fewest rows a terminal may have and still show the page, as a band of
// its rows.
constexpr int least_rows = 20;

// Where the page stands in a terminal: the page rows it shows (all 25, or a
// band of them) and where the first of them begins.
struct page_view {
    int first_row = 0;           // the first page row shown, 0-based
    int rows = screen_rows;      // how many page rows are shown; 0: the page cannot be shown
    int top = 0, left = 0;       // the terminal row and column (0-based) of page cell (first_row, 0)
};

// The view of the page in a terminal of columns x rows.  At least 80 x 25:
// the whole page, centred (the odd row or column goes below and to the
// right), or at the top left.  80 columns or more and 20 to 24 rows: as many
// rows, the top ones, or the lowest ones while the hardware cursor (0-based
// row; one off the screen counts as above) is on a row below them.  Fewer
// than 80 columns or 20 rows: rows is 0.
page_view view_of_page(int columns, int rows, bool top_left, int cursor_row);

// What the terminal shows now, as far as the presenter knows it.
struct presenter_state {
    bool known = false;               // false: nothing is known, the next picture is sent whole
    std::uint8_t page[page_bytes] = {}; // the page last presented, as it was handed in
    // Each cell as shown where the view puts it: glyph and pen.
    std::uint32_t looks[screen_rows * screen_cols] = {};
    // The same, kept for moving the terminal's cells (while looks takes a
    // picture's new ones), where looks_kept says so.
    std::uint32_t looks_before[screen_rows * screen_cols] = {};
    bool looks_kept = false;
    bool monochrome = false;          // the mode and style the looks were made in
    present_style style;
    int columns = screen_cols, rows = screen_rows; // the terminal's size
    page_view view;                   // where the last picture stood
    bool blink_off = false;           // the blink phase of the last picture (host blinking)
    int cursor_row = -1, cursor_col = -1; // the terminal's cursor, in page rows and columns; -1: not known
    int cursor_shown = -1;            // 1 shown, 0 hidden, -1 not known
    int want_row = -1, want_col = -1; // the hardware cursor of the last picture
    std::uint32_t pen = 0;            // the terminal's SGR state (see present.cpp)
    bool pen_known = false;
};

// Sets style.erase, style.repeat and style.shift to what the terminal is
// known to do, from TERM, whether TMUX is set (tmux draws the picture then,
// whatever lies outside it) and whether XTERM_VERSION is set (xterm itself,
// not one of the many terminals that call themselves xterm).  A terminal not
// known gets none of them.  style.copy is cleared: only the terminal's own
// answer can tell it.
void present_features(present_style& style, const std::string& term, bool inside_tmux, bool real_xterm);

// The terminal's content is unknown (a resize, a resume, the notice shown):
// the next picture clears the terminal and is sent whole.
void presenter_forget(presenter_state& state);
// The terminal is columns x rows from now on (80 x 25 until told).  A new
// size forgets what the terminal shows.
void presenter_resize(presenter_state& state, int columns, int rows);
// Append to out the bytes that turn what the terminal shows into this picture:
// page is the 4000-byte page, the hardware cursor (0-based) is shown where it
// lies on the screen (row < 25, col < 80) and hidden elsewhere; monochrome
// shows attributes the monochrome adapter's way; blink_off is the blink phase
// in which blinking cells are hidden (with style.host_blink only).  Nothing
// at all is appended when the terminal already shows this picture, or when it
// cannot show the page (see view_of_page).
void present_picture(presenter_state& state, const std::uint8_t* page, int cursor_row, int cursor_col,
                     bool monochrome, const present_style& style, std::string& out, bool blink_off = false);

// The code page's glyphs (cp437_utf8, cp437_ascii) are in sys/sys.h: the
// library's own text conversion uses them too.
// Code page 437: the UTF-8 of each code's glyph (0x00 a blank, 0x01-0x1F and
// 0x7F their graphic glyphs, 0xFF a no-break space), and the nearest plain
// ASCII character for fonts that lack the glyphs.
const char* cp437_utf8(std::uint8_t code);
char cp437_ascii(std::uint8_t code);

// ---- Keyboard decoder ---------------------------------------------------------------
// (host/keyboard.cpp)
// Raw terminal bytes to DOS key codes.  A key with a character gives its code
// (Enter 13, Backspace 8, Tab 9, Esc 27; a character of code page 437 its code
// there, other characters nothing); a key without one gives 0 and then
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
// True while the decoder holds bytes that could still become a key, or is
// dropping an over-long sequence whose end has not come.
bool decoder_waiting(const key_decoder& decoder);
// Milliseconds to wait for more bytes before decode_timeout: -1 when nothing is
// waited for, escape_timeout_ms for a lone Esc (or Esc O, Esc [), else sequence_timeout_ms.
int decoder_wait_ms(const key_decoder& decoder);
// Nothing more came in time: a held lone Esc gives 27 (Esc Esc 27 27, Esc O and
// Esc [ Alt-O and Alt-[); a cut-short sequence, or an over-long one being
// dropped, is dropped; held paste text that began like the end marker comes
// out as it stands, a cut-short character in a paste is dropped.  The decoder
// is empty afterwards: the next byte starts a new key.
void decode_timeout(key_decoder& decoder, std::string& codes);

// ---- The terminal's answers ---------------------------------------------------------
// (host/answers.cpp)
// When the terminal is opened it is asked what it can do: every question in
// one write, the last of them the primary device attributes request (CSI c),
// which every terminal answers after the questions before it, so that its
// reply ends the wait.

struct terminal_answers {
    bool device_attributes = false; // the reply to CSI c came
    std::string attributes;         // its parameters as sent, without the '?' ("62;22;28")
    bool sync = false;              // synchronized output (DEC private mode 2026) is known
    // The terminal shows direct colours: it gave back the direct colour set
    // in the pen as it was set (DECRQSS), or says it has the capability RGB
    // (XTGETTCAP).
    bool direct_colour = false;
    // Where the cursor was reported after a space, then a no-break space,
    // each written at the top left and repeated once (REP): column 3 where
    // the terminal repeated the glyph, 2 where it did not.
    int positions = 0; // reports come (two are asked for)
    int position_cols[2] = {0, 0};
};

// The questions, as one string to write.
const std::string& start_up_questions();
// Takes the terminal's replies out of the front of bytes, noting in answers
// what they say; whatever is not a reply (keys typed meanwhile) is appended
// to keys as it came.  A sequence cut off at the end stays in bytes for the
// next call, unless final (then it goes to keys too).
void take_answers(std::string& bytes, terminal_answers& answers, std::string& keys, bool final);
// The glyphs the terminal repeats by the answers; known is false when the
// two position reports did not both come (the answers then say nothing).
repeat_glyphs repeats_answered(const terminal_answers& answers, bool& known);
// The device attributes list rectangular editing (28): the terminal copies
// rectangles (DECCRA).
bool copies_rectangles(const terminal_answers& answers);
// The device attributes say a VT102 or a VT220 or later, which insert and
// delete characters.
bool inserts_characters(const terminal_answers& answers);

// ---- Terminal --------------------------------------------------------------------------
// (host/terminal.cpp)
// The controlling terminal (/dev/tty), never standard input or output: raw
// mode (the terminal still turns Ctrl-C into SIGINT, Ctrl-Z into SIGTSTP), the
// alternate screen, no auto-wrap, bracketed paste.  Restored on every ending:
// terminal_close, exit() (registered with atexit), Ctrl-C / SIGINT (exit 130),
// SIGTERM (143), SIGHUP (129), fatal signals (restored, then passed on to the
// handler that was there before), every other signal whose default action
// ends the process while that default is in force (restored, then passed on).  Those three signals end the program at once
// with _exit, so whatever must survive them (dumps) is best written with plain
// write(2) as it goes.  SIGTSTP restores and stops; SIGCONT re-enters raw mode
// and the alternate screen and asks for a full repaint; SIGWINCH asks for one.

// The results of terminal_read_key that are not key codes.
constexpr int key_end_of_input = -1; // the terminal hung up or cannot be read
constexpr int key_repaint = -2;      // a resize or resume: present in full, then read again
constexpr int key_timed_out = -3;    // nothing came within the time asked for

// Open the controlling terminal and take it over as above, asking it (for at
// most 200 ms) what it can do (see terminal_answers).  Returns 0, or, after a
// one-line message on standard error, the exit status to end with: 2 when there
// is no controlling terminal or it is not a terminal.  Only one can be open.
// With ctrl_c_as_key the terminal makes no SIGINT of Ctrl-C: it comes as key code 3.
int terminal_open(bool ctrl_c_as_key = false);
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
// True when the terminal can show the page: whole, or as a band of its rows
// (see view_of_page).
bool terminal_fits();
// "terminal is W x H; TESSELINE needs 80 x 25: enlarge the window" with the
// size filled in.
std::string terminal_notice();
// The bytes that show the notice alone on a cleared screen, wrapped to the
// terminal's width and centred, the cursor hidden, to write in place of the
// picture while the terminal is too small.
std::string terminal_notice_bytes();
// What the terminal answered at open (nothing, when it is not open).  A
// reply that comes after the wait is still taken out of the keys, but not
// noted.
const terminal_answers& terminal_answered();
// True when the terminal answered at open that it has synchronized output
// (DEC private mode 2026).
bool terminal_sync_confirmed();
// Why the options that name files are refused where this transport runs, or
// nullptr where they are not: a program in a web page has no files.
const char* terminal_files_refused();
// What this transport changes in the style the options, the environment and
// the terminal's answers chose (resolve_style calls it last): nothing on the
// controlling terminal; in a web page, no erases.
void terminal_adjust_style(present_style& style);
// Let ns nanoseconds of real time pass (the pacing's hold-back).  Where the
// terminal lives in the same event loop as the program (a browser page), the
// loop runs meanwhile, so the page goes on drawing and taking keys.
void terminal_sleep(std::int64_t ns);

// ---- Command line ---------------------------------------------------------------------
// (host/options.cpp)

// A --keys string with its escapes turned into bytes: \n \r \t \e \\ \0 and
// \xHH.  False, with what was wrong in error, for any other escape or a
// trailing backslash.
bool unescape_keys(const std::string& text, std::string& keys, std::string& error);

// ---- Output kept while the terminal is ours ---------------------------------------------
// (host/kept_output.cpp)
// Descriptors 1 and 2, where they are the controlling terminal, are pointed at
// an unlinked temporary file from output_keep (terminal_open calls it) until the
// terminal is given back; then they point where they did and get what the file
// holds, in the order it came.  Nothing is kept when neither is the terminal or
// no temporary file can be made.  A forked child gives nothing back.

void output_keep();
// Flushes stdio first; undoes output_keep's terminate handler (which flushes
// standard output before an uncaught exception's message).
void output_give_back();
// The same without stdio, for a signal handler: what stdio holds is lost.
void output_give_back_from_signal();
// While the program is suspended: what the file holds so far written to the
// terminal, still kept; what has been shown is not given back again.  For a
// signal handler.
void output_show_from_signal();
// Standard output's stdio buffer into the file, when it is kept (at key waits,
// so that a signal that ends a waiting program loses none of it).
void output_flush_kept();

// ---- Runtime -------------------------------------------------------------------------
// (host/clock.cpp, host/run.cpp, host/record.cpp, host/hooks.cpp)

// The adapter's clock: nanoseconds since the host started, 60 retraces a second.
constexpr std::int64_t ns_per_second = 1'000'000'000;
constexpr std::int64_t retraces_per_second = 60;

// Adapter time a video service costs in pc pacing (function 02h ... 0Fh,
// cells it touched).
std::int64_t video_service_cost(int function, int cells);
// The number of retraces at or before t, and the time of retrace k.
std::int64_t retrace_index(std::int64_t t);
std::int64_t retrace_time(std::int64_t k);
// Back to time 0 with a profile (pc, fast or instant).
void clock_start(host_speed speed);
host_speed clock_profile();
std::int64_t clock_now();
// Move the clock on by ns; true when a retrace came in between.
bool clock_advance(std::int64_t ns);
// A video service ran: its cost in pc pacing, nothing otherwise.  True when a
// retrace came in between.
bool clock_video_service(int function, int cells);
// Wait for the next retrace (none in instant pacing); true when one came.
bool clock_retrace_wait();
// The clock goes forward to t when it is behind it.
void clock_catch_up(std::int64_t t);

// The style of the pictures from the options, the environment and, on a
// terminal (on_terminal), what it answered when it was opened (host/style.cpp).
present_style resolve_style(const host_options& given, bool on_terminal);

// The runtime's reactions to the library's calls (host/run.cpp).
void run_video_service(int function, int cells);
void run_retrace_wait();
void run_display_switched(bool on);
int run_read_key();
bool run_key_waiting();
int run_read_key_within(int milliseconds);
bool run_started();
// Counters for tests and benchmarks: pictures presented that differed from
// the one before, and key reads since the host started.
long run_pictures_presented();
long run_key_reads();

// Write all n bytes to fd, waiting where it is not ready yet and going on
// after a signal; false on an error.  Async-signal-safe.
bool write_all(int fd, const char* bytes, std::size_t n);
// write_all for the host's own files: a closed pipe or a file size limit is
// an error (EPIPE, EFBIG), never SIGPIPE or SIGXFSZ, which stay blocked for
// the write alone.  Not for signal handlers.
bool write_all_unsignalled(int fd, const char* bytes, std::size_t n);

// The program's name, as every message starts with it (host_options::program_name,
// else the name the program was started under).
const std::string& host_program_name();
// text as a message shows it on one line: control characters as \n \r \t \e
// or \xHH, a backslash doubled, bytes that are not UTF-8 (and the C1
// controls) as \xHH; other characters as they are.
std::string message_text(const std::string& text);

// A line for standard error: at once, or, while the terminal is ours, once it
// has been given back (on the alternate screen it would be lost).
void host_report(const std::string& line);

// A file written as the run goes (fd -1: none).
struct output_file {
    int fd = -1;
    std::string path;        // empty: no such output
    bool regular = false;    // a regular file: cut to size at start and after a failed write
    bool created = false;    // made by output_files_open and not yet truncated
    std::uint64_t device = 0, inode = 0;
    std::int64_t whole = 0;  // bytes of the whole records and lines written
};
// Open every output that has a path, creating the missing ones, cutting none.
// Returns 0, or after a message on standard error (none left open then, and
// the files it made removed): 1 when one cannot be opened, 2 when one regular
// file is named for two outputs, however the names differ.
int output_files_open(output_file* const files[], int n);
// Then empty the regular ones: false after a message.
bool output_files_truncate(output_file* const files[], int n);
// Or, when the start fails after all, close them, removing those it made.
void output_files_discard(output_file* const files[], int n);
// Write all bytes (nothing when not open); false after a message.
bool output_file_write(output_file& file, const std::string& bytes);
void output_file_close(output_file& file);
// The page and the cursor's row and column: 4002 bytes.
std::string page_record();
// Asciicast v2: the header line, and one output event at adapter time ns.
std::string cast_header(int columns, int rows, const std::string& term);
std::string cast_event(std::int64_t ns, const std::string& data);
std::string json_string(const std::string& data);

} // namespace tesseline
