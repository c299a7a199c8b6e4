// host/run/run.h -- the host's runtime: start and stop, the clock and pacing,
// where keys come from, the options, and the records and recordings of a run.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <tesseline/host.h>
#include <tesseline/screen.h>

#include "sys/sys.h"
#include "host/input/input.h"
#include "host/present/present.h"
#include "host/transport/transport.h"

namespace tesseline {

// ---- Runtime -------------------------------------------------------------------------
// (host/run/clock.cpp, host/run/run.cpp, host/run/record.cpp, host/run/hooks.cpp)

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

// ---- What the terminal does ---------------------------------------------------------
// (host/run/style.cpp)

// Sets style.erase, style.repeat and style.shift to what the terminal is
// known to do, from TERM, whether TMUX is set (tmux draws the picture then,
// whatever lies outside it) and whether XTERM_VERSION is set (xterm itself,
// not one of the many terminals that call themselves xterm).  A terminal not
// known gets none of them.  style.copy is cleared: only the terminal's own
// answer can tell it.
void present_features(present_style& style, const std::string& term, bool inside_tmux, bool real_xterm);
// The glyphs the terminal repeats by the answers; known is false when the
// two position reports did not both come (the answers then say nothing).
repeat_glyphs repeats_answered(const terminal_answers& answers, bool& known);
// The device attributes list rectangular editing (28): the terminal copies
// rectangles (DECCRA).
bool copies_rectangles(const terminal_answers& answers);
// The device attributes say a VT102 or a VT220 or later, which insert and
// delete characters.
bool inserts_characters(const terminal_answers& answers);
// What the answers tell beside the name: the repeats, inserts and deletes,
// and rectangle copies (never inside a multiplexer); xterm itself
// (real_xterm) without rectangle copies gets no inserts or deletes.
void answered_features(present_style& style, const terminal_answers& answers, bool multiplexer, bool real_xterm);
// The host blinks the blinking cells itself: for rxvt-unicode, by TERM, or
// inside tmux by the terminal tmux itself runs in (outer_term).
bool host_blinks(const std::string& term, bool inside_tmux, const std::string& outer_term);
// The terminal tmux runs in, as tmux names it (#{client_termname}); empty
// when tmux does not say within half a second.
std::string tmux_outer_terminal();

// The style of the pictures from the options, the environment and, on a
// terminal (on_terminal), what it answered when it was opened (host/run/style.cpp).
present_style resolve_style(const host_options& given, bool on_terminal);
// NO_COLOR is set (not empty) and no colour depth is asked for by --colors or
// TESSELINE_COLORS: the page is then shown the monochrome adapter's way,
// whatever the video mode (host/run/style.cpp).
bool colors_declined(const host_options& given);

// The runtime's reactions to the library's calls (host/run/run.cpp).
void run_video_service(int function, int cells);
void run_retrace_wait();
int run_read_key();
bool run_key_waiting();
int run_read_key_within(int milliseconds);
int run_mouse_reset();
void run_mouse_show(bool show);
int run_mouse_state(std::int16_t& row, std::int16_t& col);
int run_mouse_count(int button, bool releases, std::int16_t& row, std::int16_t& col);
void run_mouse_moves(bool on);
bool run_read_input(input_event& event, int milliseconds);
// Whether a host is started: read at every video service the library calls,
// so a flag read in place rather than a call.
extern bool run_is_started;
inline bool run_started() { return run_is_started; }
// Counters for tests and benchmarks: pictures presented that differed from
// the one before, and key reads since the host started.
long run_pictures_presented();
long run_key_reads();

// Where a key script runs out at a wait for input (a read, or a look once
// --key-delay has passed), the refill is asked first: it appends the keys
// that come next to script and returns true, or returns false and the run
// ends as ever ("key script exhausted").  For driving a program in-process.
// Null, the default, asks nothing.
using script_refill_function = bool (*)(std::string& script);
void set_script_refill(script_refill_function refill);

// A file written as the run goes (fd -1: none).
struct output_file {
    int fd = -1;
    std::string path;     // empty: no such output
    bool regular = false; // a regular file: cut to size at start and after a failed write
    bool created = false; // made by output_files_open, not yet begun
    std::uint64_t device = 0, inode = 0;
    std::int64_t whole = 0; // bytes of the whole records and lines written
    std::string start;      // what the file begins with (a recording's header)
};
// Open every output that has a path, creating the missing ones, cutting none.
// Returns 0, or after a message on standard error (none left open then, and
// the files it made removed): 1 when one cannot be opened, 2 when one regular
// file is named for two outputs, however the names differ.
int output_files_open(output_file* const files[], int n);
// Then give each its start and cut the old regular ones after it, in an
// order that leaves every file as it was when one fails (no disk or file size
// left): the new files and the pipes and devices first, then room made sure
// of for an old file's start, and only then are the old ones rewritten.
// False after a message, all closed then and the files it made removed.
bool output_files_begin(output_file* const files[], int n);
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

// ---- The mouse ------------------------------------------------------------------------
// (host/run/mouse.cpp; run.cpp brings the input to it and draws the pointer)
// The mouse's state for the program between a mouse_reset and the host's
// stop: the pointer, the buttons, the driver's counts and read_input's events.

// One mouse input at a page cell, however it came (a script item, a
// terminal's report).
struct mouse_input {
    std::int16_t kind = input_press; // input_press ... input_wheel_down
    // press, release: the button (a release -1: every button held); move:
    // the button held, -1 none; wheel: -1.
    std::int16_t button = -1;
    std::int16_t modifiers = 0;      // mouse_shift, mouse_ctrl, mouse_alt bits
    std::int16_t row = 1, col = 1;   // 1-25, 1-80
};

// No mouse (a host start): nothing counted, nothing queued, the pointer hidden.
void mouse_forget();
// mouse_reset: the same, with the mouse there from now on.
void mouse_begin();
bool mouse_is_on();
// mouse_show (true) and mouse_hide, counted as the driver counts them.
void mouse_show_step(bool show);
bool mouse_pointer_shown();
// The pointer's cell, 1-based; true while it is shown.
bool mouse_pointer_at(int& row, int& col);
void mouse_ask_moves(bool on);
// Every move is wanted from the terminal: asked for, or the pointer shown
// (it follows the mouse).
bool mouse_wants_moves();
// The buttons held now, with the pointer's cell.
std::int16_t mouse_held(std::int16_t& row, std::int16_t& col);
// The presses (or releases) of button since the last ask, the cell of the
// last of them set when there was one; the count starts again.  -1 for a
// button not 0, 1 or 2.
int mouse_take_count(int button, bool releases, std::int16_t& row, std::int16_t& col);
// The input reaches the mouse: the pointer moves to its cell, the buttons
// and counts follow, and its event waits for read_input (a move with no
// button held only when moves are asked for; at most 64 wait, the oldest
// move dropped first).  Nothing before mouse_begin.
void mouse_apply(const mouse_input& input);
// The oldest event waiting, taken; false when none waits.
bool mouse_next_event(input_event& event);
// The pointer drawn into a copy of the page while it is shown: its cell's
// attribute with its colours turned over (& 77h, XOR 77h).
void pointer_over(std::uint8_t* page);
// A key script's mouse item at script[at]: ESC [ < Cb ; Cx ; Cy M (press,
// move, wheel) or m (release), the terminal's SGR report with the page's
// cell.  Its length, or 0 when the bytes there are not exactly that form;
// meaningful false for one that names no input on the page (a code not
// known, a cell off it), which is skipped.
std::size_t script_mouse_item(std::string_view script, std::size_t at, mouse_input& input, bool& meaningful);
// A terminal's report as the page cell it points at in view; false for
// one outside the page (the margin, rows the band leaves out).
bool mouse_from_report(const mouse_report& report, const page_view& view, mouse_input& input);

// ---- The command line ----------------------------------------------------------------
// (host/run/options_table.cpp, host/run/options.cpp)

// What an option sets: the parser has one case for each.
enum class option_kind {
    help,
    version,
    show,
    top_left, // flags
    keys,
    keys_file,
    initial_page, // read once the whole command line is known
    dump_pages,
    dump_frames,
    record, // files the run writes
    speed,
    key_delay,
    adapter,
    colors,
    charset,
    blink,
    sync,
    keep_rows,
};

// One of the host's options.  value is what --help calls its value ("FILE",
// "SECONDS"), or for a choice the names it takes in order ("pc|fast|instant");
// null for a flag.  help is what --help says of it after the name, lines
// parted by '\n' ("" nothing); null puts the option on the line of the one
// before ("--help, --version").
struct option_entry {
    const char* name;
    const char* value;
    const char* help;
    option_kind kind;
};

// A list of page rows, 1 to 25, as --keep-rows and TESSELINE_KEEP_ROWS give
// it ("25", "1,24-25", "none") into rows, bit r - 1 for row r; false, rows
// left as they were, for anything else.
bool parse_row_list(std::string_view text, std::uint32_t& rows);

// Every option of the host, in the order --help lists them; --help,
// host_parse_options and the documentation's tests are all made from it.
std::span<const option_entry> option_table();
// The entry named name ("--keys"), or null.
const option_entry* find_option(std::string_view name);

// ---- Key scripts ---------------------------------------------------------------------
// (host/run/key_script.cpp: its messages show the bytes as the host's messages do)

// A --keys string with its escapes turned into bytes: \n \r \t \e \\ \0 and
// \xHH, and \m{[shift-][ctrl-][alt-]EVENT ROW,COL} into a mouse item's byte
// form (EVENT press, release, click, drag, each -left, -right or -middle or
// none for left; move, wheel-up, wheel-down; click is a press and its
// release).  False, with what was wrong in error, for any other escape, a
// bad mouse escape or a trailing backslash.
bool unescape_keys(const std::string& text, std::string& keys, std::string& error);

} // namespace tesseline
