// host/run/run.cpp -- the host's runtime: start and stop, where keys and mouse
// input come from, when a picture is presented (pacing) with the mouse pointer
// over it, and the dumps and recording of a run.
// One file past the usual size on purpose: presenting, the key read, the
// mouse's input and the start all turn on the one run's state declared below
// (the mouse's own state is host/run/mouse.cpp's; a key wait presents,
// paces and writes a record; a start resets all of it), which kept here stays
// static and in one place rather than a shared record every part reaches into.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <tesseline/host.h>

#include "host/run/run.h"
#include "screen/screen.h"

namespace tesseline {

// ---- State -----------------------------------------------------------------------

using steady = std::chrono::steady_clock;

bool run_is_started = false; // read inline by the library's calls into the host
static host_options options;
static bool on_terminal = false; // pictures go to the terminal
static bool keys_from_script = false;
static std::size_t next_key = 0;
static key_stream taken; // every code taken so far, for telling Ctrl-C from a key
static long key_reads = 0;
static long pictures = 0;
// The last picture presented, page and cursor as its record holds them (empty:
// none yet): the one copy that says whether a picture is new, for the frame
// dump and the count alike.  The presenter's page is another thing, what the
// terminal was last sent, for its own difference: no headless run without a
// recording keeps it, nothing changes it while the notice is up, and the rows
// a band leaves out stay in it as they were last shown.  A new picture told
// by it would be missed in the first two cases and found again and again in
// the third.
static std::string last_picture;
static bool showing_notice = false;  // the terminal shows the too-small notice
static bool repaint_owed = false;    // the terminal's content is unknown: the next picture goes whole
static bool shown_blink_off = false; // the host's blink phase of the last picture sent
static output_file page_dump, frame_dump, cast;
static steady::time_point real_origin; // real time at adapter time 0
static std::int64_t key_delay_ns = 0;
static std::int64_t script_due_ns = -1;         // when the next script key is waiting; -1: not looked for yet
constexpr std::int64_t poll_ns = 1'000'000;     // adapter time a look for a key lets pass
static int terminal_key_held = -1;              // a key a look took from the terminal, for the next read; -1: none
constexpr std::int64_t max_lag_ns = 50'000'000; // how far real time may run ahead of the adapter's
static presenter_state presenter;               // what the terminal (or the recording) was last sent
static present_style style;
static bool monochrome_look = false; // NO_COLOR: every mode shown the monochrome adapter's way
// The mouse pointer's cell (row * 80 + column, 0-based) in the last picture
// sent, -1 none: the pointer is the host's own, drawn over the picture, so
// it is told apart from the page, which alone makes records.
static int shown_pointer = -1;

// ---- Presenting --------------------------------------------------------------------

// The bytes that take the terminal from the last picture sent to this one
// (everything when full), in blink phase blink_off; good until the next call.
static const std::string& picture_bytes(bool full, bool blink_off);

// The host's blinking follows the adapter's: 16 retraces on, 16 off.
constexpr std::int64_t blink_frames = 16;

static bool blink_off_now() { return style.host_blink && retrace_index(clock_now()) / blink_frames % 2 == 1; }

// The adapter time of the next change of blink phase.
static std::int64_t next_blink_change()
{
    return retrace_time((retrace_index(clock_now()) / blink_frames + 1) * blink_frames);
}

// Whether any cell of the page has bit 7 set: only then does a phase change show.
static bool page_blinks()
{
    const std::uint8_t* page = video_page();
    for (int i = 1; i < page_bytes; i += 2)
        if (page[i] & 0x80)
            return true;
    return false;
}

static std::int64_t real_now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(steady::now() - real_origin).count();
}

// In a terminal, real time is held back to the adapter's: a picture is not
// sent before its moment comes.
static void pace_to_clock()
{
    if (!on_terminal || clock_profile() == host_speed::instant)
        return;
    const std::int64_t ahead = clock_now() - real_now();
    if (ahead > 0) {
        terminal_sleep(ahead);
    } else if (ahead < -max_lag_ns) {
        // Real time ran away from the adapter's (the program was suspended,
        // or the terminal was slow to take a picture): go on pacing from now
        // rather than rushing through the time that was lost.
        real_origin = steady::now() - std::chrono::nanoseconds(clock_now());
    }
}

static void send(const std::string& bytes)
{
    if (bytes.empty())
        return;
    if (cast.fd >= 0 && !output_file_write(cast, cast_event(clock_now(), bytes)))
        host_exit(1);
    if (on_terminal && !terminal_write(bytes)) {
        host_report(host_program_name() + ": the terminal is gone");
        host_exit(1);
    }
}

static int take_code(int code);

// The terminal cannot show the page: the notice stays up and the program
// waits, until the terminal is large enough.  The keys typed meanwhile are
// dropped (the person could not see what they would answer) but Ctrl-C, and
// no adapter time passes: the program goes on exactly where it was.  Once it
// is large enough, the keys that came before the program saw that (read with
// the resize, or waiting still) are dropped too, with a read that does not wait.
// A Ctrl-C the program takes as a key is dropped as every other key is.
static void mouse_reporting();

static void pause_while_small()
{
    const steady::time_point paused = steady::now();
    // No report is taken while the notice is up: there is no page to point at.
    const bool reporting = on_terminal && !keys_from_script && mouse_is_on();
    if (reporting)
        terminal_mouse(false, false);
    send(terminal_notice_bytes());
    showing_notice = true;
    for (int wait_ms = -1;;) {
        const int code = terminal_read_key(wait_ms, key_reads);
        if (code == key_timed_out)
            break;
        if (code == key_repaint) {
            if (!terminal_needs_repaint())
                continue;
            wait_ms = terminal_fits() ? 0 : -1;
            if (wait_ms < 0)
                send(terminal_notice_bytes()); // a new size: the notice fitted to it
        } else if (code == key_end_of_input) {
            host_report(host_program_name() + ": end of input");
            host_exit(1);
        } else if (code >= 0) {
            take_code(code);
        }
    }
    real_origin += steady::now() - paused;
    repaint_owed = true;
    if (reporting)
        mouse_reporting();
}

// The picture of this moment: the page and the cursor as they are now.  Nothing
// while the display is off: the terminal keeps the last picture.  full sends
// the whole picture again even when nothing changed.  A terminal too small
// for the page pauses the program here, unless it is ending (last): then the
// notice stays, as there is nothing more to see.
static void present(bool full = false, bool last = false)
{
    if (on_terminal) {
        pace_to_clock();
        // A resize or resume that comes while the display is off is owed
        // until a picture can be sent.
        if (terminal_needs_repaint())
            repaint_owed = true;
        if (!terminal_fits() && !last)
            pause_while_small();
        full = full || repaint_owed;
    }
    if (!display_is_on())
        return;
    std::string picture = page_record();
    const bool blink_off = blink_off_now();
    int pointer_row, pointer_col;
    const int pointer =
        mouse_pointer_at(pointer_row, pointer_col) ? (pointer_row - 1) * screen_cols + pointer_col - 1 : -1;
    // The pointer moved or came or went: a new picture to send, but the same
    // page, so no record.
    const bool pointer_moved = (on_terminal || cast.fd >= 0) && pointer != shown_pointer;
    if (picture != last_picture) {
        // A blink phase is no change of the page: it makes no record.
        ++pictures;
        if (!output_file_write(frame_dump, picture))
            host_exit(1);
    } else if (!full && blink_off == shown_blink_off && !pointer_moved) {
        return;
    }
    last_picture = std::move(picture);
    repaint_owed = false;
    if (on_terminal && !terminal_fits()) {
        if (full || !showing_notice)
            send(terminal_notice_bytes());
        showing_notice = true;
        return;
    }
    if (on_terminal || cast.fd >= 0) {
        send(picture_bytes(full || showing_notice, blink_off));
        showing_notice = false;
        shown_blink_off = blink_off;
        shown_pointer = pointer;
    }
}

// The pointer's change alone, at once, where the page is still the last
// picture's: a page changed since waits for the picture of its own moment
// (the next retrace or wait), which carries the pointer too.
static void present_pointer()
{
    if (display_is_on() && page_record() == last_picture)
        present();
}

// ---- Calls from the library ------------------------------------------------------

long run_pictures_presented() { return pictures; }
long run_key_reads() { return key_reads; }

void run_video_service(int function, int cells)
{
    if (clock_video_service(function, cells))
        present();
}

void run_retrace_wait()
{
    // The picture of the frame that ends at this retrace goes out before the
    // caller turns the display off.
    if (clock_retrace_wait())
        present();
}

// ---- Keys ------------------------------------------------------------------------
// Three ways to ask: a read that waits (read_key), a look (key_waiting), and a
// read that waits at most a while (read_key_within).  Every read that returns
// a key is counted and writes a page record first; a look writes none.

// Every code taken from the terminal or a script comes through here, in the
// order it came, the ones dropped while the terminal is too small too: so a 3
// is known for the scan code after a 0 or for Ctrl-C, which ends the program
// unless it takes Ctrl-C as a key.
static int take_code(int code)
{
    if (ends_program(taken, code))
        host_exit(130);
    return code;
}

// A read is counted and its page record written.
static void count_key_read()
{
    ++key_reads;
    if (!output_file_write(page_dump, page_record()))
        host_exit(1);
}

// Adapter time passes up to t, with the picture of the retrace when one came
// in between (in instant pacing, the picture of the moment: the program is
// looking for a key), and, where the host blinks, the picture of each change
// of blink phase on the way; a shown run waits for it in real time too.
static void let_time_pass(std::int64_t t)
{
    if (style.host_blink && (on_terminal || cast.fd >= 0) && page_blinks()) {
        for (std::int64_t change = next_blink_change(); change < t; change = next_blink_change()) {
            clock_advance(change - clock_now());
            present();
        }
    }
    if (clock_advance(t - clock_now()) || clock_profile() == host_speed::instant)
        present();
    pace_to_clock();
}

// -- From a key script

static bool script_has_key() { return next_key < options.key_script.size(); }

static script_refill_function script_refill = nullptr;

void set_script_refill(script_refill_function refill) { script_refill = refill; }

// The script has run out where the program waits: a refill, where one is
// set, may give it more.
static bool refill_script() { return script_refill && script_refill(options.key_script) && script_has_key(); }

// When the next script key is waiting.  A person at the keyboard takes
// key_delay to answer, counted from the moment the program first looks for
// the key (a read, a poll or a timed read) after the last one was read; the
// second code of a two-code key comes with the first.
static std::int64_t script_key_due()
{
    if (script_due_ns < 0)
        script_due_ns = clock_now() + key_delay_ns;
    return script_due_ns;
}

// The script's next item, when it is a mouse input (never the scan code
// after a 0, which is a byte whatever it is): its length in bytes, 0 for a key.
static std::size_t script_mouse_next(mouse_input& input, bool& meaningful)
{
    if (taken.scan_code_next || !script_has_key())
        return 0;
    return script_mouse_item(options.key_script, next_key, input, meaningful);
}

// A mouse item at the script's head is taken as a key is, when it is due;
// the mouse gets it and the next item is due key_delay after it, as a
// person moves on from a click to the next thing.  False for a key there.
static bool take_script_mouse()
{
    mouse_input input;
    bool meaningful = false;
    const std::size_t length = script_mouse_next(input, meaningful);
    if (length == 0)
        return false;
    next_key += length;
    let_time_pass(script_key_due());
    script_due_ns = -1;
    if (meaningful) {
        mouse_apply(input);
        present_pointer();
    }
    return true;
}

[[noreturn]] static void script_exhausted()
{
    host_report(host_program_name() + ": key script exhausted at key read " + std::to_string(key_reads));
    host_exit(2);
}

// The next script key, waited for (the read is counted already).  A read that
// finds the script empty ends the program at once.
static int take_script_key()
{
    do {
        if (!script_has_key() && !refill_script())
            script_exhausted();
    } while (take_script_mouse()); // mouse input met on the way reaches the mouse alone
    const int code = take_code(static_cast<unsigned char>(options.key_script[next_key++]));
    let_time_pass(script_key_due());
    script_due_ns = taken.scan_code_next ? clock_now() : -1;
    return code;
}

// A look, or a timed read that has waited until t: when the script is empty
// and key_delay has passed with no key, the program ends as a read at the end
// of the script does, with its record.
static void end_if_script_ran_out(std::int64_t t)
{
    if (!script_has_key() && t >= script_key_due()) {
        if (refill_script())
            return;
        let_time_pass(script_key_due());
        count_key_read();
        script_exhausted();
    }
}

// -- From the terminal

// A mouse report from the terminal reaches the mouse at the page cell it
// points at; one outside the page, or while the notice is up, is dropped.
static void take_terminal_mouse()
{
    mouse_input input;
    if (showing_notice || !mouse_from_report(terminal_mouse_report(), presenter.view, input))
        return;
    mouse_apply(input);
    present_pointer(); // the pointer follows
}

// The next key code from the terminal within timeout_ms (-1: no limit), or -1.
// Mouse reports met on the way reach the mouse; with mouse, the wait ends at
// the first with key_mouse.
static int next_terminal_key(int timeout_ms, bool mouse = false)
{
    const steady::time_point deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int left = -1;
        if (timeout_ms >= 0)
            left = static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count()));
        // Where the host blinks, the wait wakes at each change of phase.
        bool blink_due = false;
        if (style.host_blink && page_blinks()) {
            const std::int64_t until = next_blink_change() - real_now();
            const int blink_ms = until <= 0 ? 0 : static_cast<int>((until + 999'999) / 1'000'000);
            if (left < 0 || blink_ms < left) {
                left = blink_ms;
                blink_due = true;
            }
        }
        const int code = terminal_read_key(left, key_reads);
        if (code == key_timed_out && blink_due) {
            clock_catch_up(real_now());
            present();
            continue;
        }
        if (code == key_repaint) {
            present(true);
            continue;
        }
        if (code == key_end_of_input) {
            host_report(host_program_name() + ": end of input");
            host_exit(1);
        }
        // The next animation is paced from the moment the key came (or the
        // time ran out).
        clock_catch_up(real_now());
        if (code == key_mouse) {
            take_terminal_mouse();
            if (mouse)
                return key_mouse;
            continue;
        }
        if (code == key_timed_out)
            return -1;
        if (code < 0)
            continue;
        return take_code(code);
    }
}

static int take_terminal_key(int timeout_ms)
{
    if (terminal_key_held < 0)
        terminal_key_held = next_terminal_key(timeout_ms);
    const int code = terminal_key_held;
    terminal_key_held = -1;
    return code;
}

// -- The three calls

int run_read_key()
{
    count_key_read();
    output_flush_kept();
    // A key wait shows the page in every pacing: the reader must see it.
    present();
    return keys_from_script ? take_script_key() : take_terminal_key(-1);
}

bool run_key_waiting()
{
    output_flush_kept();
    if (keys_from_script) {
        const std::int64_t due = script_key_due();
        if (clock_now() >= due && script_has_key())
            return !take_script_mouse(); // a due mouse item is no key, and the next is not due yet
        end_if_script_ran_out(clock_now());
        let_time_pass(std::min(due, clock_now() + poll_ns));
        return false;
    }
    if (terminal_key_held >= 0)
        return true;
    const std::int64_t before = clock_now();
    terminal_key_held = next_terminal_key(0);
    if (retrace_index(clock_now()) > retrace_index(before) || clock_profile() == host_speed::instant)
        present();
    return terminal_key_held >= 0;
}

int run_read_key_within(int milliseconds)
{
    output_flush_kept();
    present();
    if (keys_from_script) {
        const std::int64_t deadline = clock_now() + std::int64_t{milliseconds} * 1'000'000;
        do {
            end_if_script_ran_out(deadline);
            if (script_key_due() > deadline) {
                let_time_pass(deadline);
                return -1;
            }
        } while (take_script_mouse());
        count_key_read();
        return take_script_key();
    }
    const int code = take_terminal_key(milliseconds);
    if (code >= 0)
        count_key_read();
    return code;
}

// ---- The mouse ---------------------------------------------------------------------
// Its state is host/run/mouse.cpp's; here it is fed from the script or the
// terminal, and read_input waits for keys and mouse input alike.

// Reporting as the mouse wants it: every move while moves are asked for or
// the pointer is shown (it follows the mouse), else presses, releases and
// moves with a button held.  Only a terminal that gives the keys reports.
static void mouse_reporting()
{
    if (on_terminal && !keys_from_script && mouse_is_on())
        terminal_mouse(true, mouse_wants_moves());
}

// mouse_state, mouse_presses and mouse_releases look as key_waiting does:
// what has come by now reaches the mouse first, a poll lets a millisecond
// pass, and a script that has run out ends the run.  Input behind a key that
// waits stays behind it.
static void look_at_mouse()
{
    if (!mouse_is_on())
        return;
    output_flush_kept();
    if (keys_from_script) {
        const std::int64_t due = script_key_due();
        if (clock_now() >= due && script_has_key()) {
            take_script_mouse();
            return;
        }
        end_if_script_ran_out(clock_now());
        let_time_pass(std::min(due, clock_now() + poll_ns));
        return;
    }
    if (terminal_key_held >= 0)
        return;
    const std::int64_t before = clock_now();
    terminal_key_held = next_terminal_key(0);
    if (retrace_index(clock_now()) > retrace_index(before) || clock_profile() == host_speed::instant)
        present();
}

int run_mouse_reset()
{
    mouse_begin();
    mouse_reporting();
    present_pointer(); // a pointer shown before the reset goes
    return 3;
}

void run_mouse_show(bool show)
{
    if (!mouse_is_on())
        return;
    mouse_show_step(show);
    mouse_reporting();
    present_pointer();
}

int run_mouse_state(std::int16_t& row, std::int16_t& col)
{
    look_at_mouse();
    return mouse_held(row, col);
}

int run_mouse_count(int button, bool releases, std::int16_t& row, std::int16_t& col)
{
    look_at_mouse();
    return mouse_take_count(button, releases, row, col);
}

void run_mouse_moves(bool on)
{
    if (!mouse_is_on())
        return;
    mouse_ask_moves(on);
    mouse_reporting();
}

// A key as an event: a two-code key's 0 and scan code as one value, 256 x
// the scan code; the pointer's cell and the buttons held with it.
static input_event key_event(int code)
{
    input_event event;
    event.kind = input_key;
    if (code == 0)
        code = 256 * (keys_from_script ? take_script_key() : take_terminal_key(-1));
    event.key = code;
    event.buttons = mouse_held(event.row, event.col);
    return event;
}

// As the key reads: a wait with no limit counts and writes its record
// before it waits (and a script that has run out ends it at once); a timed
// one only when something comes.  Mouse events that came while the program
// read keys or looked come first: they came before all that waits still.
bool run_read_input(input_event& event, int milliseconds)
{
    const bool limited = milliseconds >= 0;
    if (!limited)
        count_key_read();
    output_flush_kept();
    present();
    const auto got_event = [&] {
        if (!mouse_next_event(event))
            return false;
        if (limited)
            count_key_read();
        return true;
    };
    if (got_event())
        return true;
    if (keys_from_script) {
        const std::int64_t deadline = clock_now() + std::int64_t{milliseconds} * 1'000'000;
        for (;;) {
            if (!limited && !script_has_key() && !refill_script())
                script_exhausted();
            if (limited) {
                end_if_script_ran_out(deadline);
                if (script_key_due() > deadline) {
                    let_time_pass(deadline);
                    return false;
                }
            }
            if (!take_script_mouse())
                break;
            if (got_event())
                return true;
        }
        if (limited)
            count_key_read();
        event = key_event(take_script_key());
        return true;
    }
    const steady::time_point deadline = steady::now() + std::chrono::milliseconds(limited ? milliseconds : 0);
    for (;;) {
        int code = terminal_key_held;
        terminal_key_held = -1;
        if (code < 0) {
            const int left = limited ? static_cast<int>(std::max<std::int64_t>(
                                           0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  deadline - steady::now())
                                                  .count()))
                                     : -1;
            code = next_terminal_key(left, true);
        }
        if (code == key_mouse) {
            if (got_event())
                return true;
            continue;
        }
        if (code < 0)
            return false;
        if (limited)
            count_key_read();
        event = key_event(code);
        return true;
    }
}

// ---- Start and stop -----------------------------------------------------------------

static void close_files()
{
    output_file_close(page_dump);
    output_file_close(frame_dump);
    output_file_close(cast);
}

// Stop the host; the final record only at the program's normal end.
static void shut_down(bool final_record)
{
    if (!run_is_started)
        return;
    if (final_record) {
        present(false, true);
        if (!output_file_write(page_dump, page_record()))
            host_exit(1);
    }
    run_is_started = false;
    if (on_terminal)
        terminal_close();
    on_terminal = false;
    close_files();
}

int host_start(const host_options& given)
{
    shut_down(false);
    name_program(given.program_name);
    const std::string& program_name = host_program_name();
    if (!given.initial_page.empty() && given.initial_page.size() != page_bytes &&
        given.initial_page.size() != page_bytes + 2) {
        std::fprintf(stderr, "%s: an initial page is 4000 or 4002 bytes, not %zu\n", program_name.c_str(),
                     given.initial_page.size());
        return 2;
    }
    if (!(given.key_delay >= 0 && given.key_delay <= 86400)) { // NaN fails both
        std::fprintf(stderr, "%s: the key delay is from 0 to 86400 seconds\n", program_name.c_str());
        return 2;
    }
    options = given;
    // Every output is opened, and the terminal taken, before any file is cut,
    // and the recording's header is known then: a start that fails leaves the
    // files as they were.
    page_dump.path = options.dump_pages;
    frame_dump.path = options.dump_frames;
    cast.path = options.record;
    cast.start.clear();
    output_file* const outputs[] = {&page_dump, &frame_dump, &cast};
    open_standard_descriptors(); // a closed 1 would be taken by a dump
    if (const int status = output_files_open(outputs, 3); status != 0)
        return status;
    if (options.use_terminal) {
        taken = key_stream{options.ctrl_c_as_key, false};
        if (const int status = terminal_open(&taken); status != 0) {
            // Run from a command line, the program needs no terminal when
            // given its keys; a program with none is told nothing of options.
            if (options.from_command_line && !options.has_key_script)
                std::fprintf(stderr, "%s: a run without a terminal takes its keys from --keys or --keys-file\n",
                             program_name.c_str());
            output_files_discard(outputs, 3);
            return status;
        }
        on_terminal = true;
    }
    if (cast.fd >= 0) {
        const int columns = on_terminal ? terminal_columns() : screen_cols;
        const int rows = on_terminal ? terminal_rows() : screen_rows;
        const char* term = std::getenv("TERM");
        // The terminal's set-up is sent before the first picture; the one part
        // a player must know is that lines do not wrap at the right edge.
        cast.start = cast_header(columns, rows, term ? term : "xterm-256color") + cast_event(0, "\x1b[?7l");
    }
    if (!output_files_begin(outputs, 3)) {
        if (on_terminal)
            terminal_close();
        on_terminal = false;
        return 1;
    }
    // A headless run with no script has no keys: its first key read ends it.
    keys_from_script = options.has_key_script || !options.use_terminal;
    if (!options.has_key_script)
        options.key_script.clear();
    next_key = 0;
    taken = key_stream{options.ctrl_c_as_key, false};
    key_reads = 0;
    script_due_ns = -1;
    terminal_key_held = -1;
    pictures = 0;
    last_picture.clear();
    showing_notice = false;
    repaint_owed = false;
    shown_blink_off = false;
    shown_pointer = -1;
    mouse_forget();
    key_delay_ns = static_cast<std::int64_t>(options.key_delay * ns_per_second + 0.5);

    set_video_mode(options.adapter == host_adapter::mda ? 7 : 3);
    if (!options.initial_page.empty()) {
        std::copy(options.initial_page.begin(), options.initial_page.begin() + page_bytes, video_page());
        if (options.initial_page.size() == page_bytes + 2)
            write_cursor(static_cast<unsigned char>(options.initial_page[page_bytes]),
                         static_cast<unsigned char>(options.initial_page[page_bytes + 1]));
        else
            write_cursor(0, 0);
    }

    host_speed speed = options.speed;
    if (speed == host_speed::automatic)
        speed = !options.use_terminal                             ? host_speed::instant
                : options.terminal_speed == host_speed::automatic ? host_speed::fast
                                                                  : options.terminal_speed;
    clock_start(speed);
    style = resolve_style(options, on_terminal);
    monochrome_look = colors_declined(options);
    presenter_forget(presenter);
    real_origin = steady::now();
    run_is_started = true;
    return 0;
}

void host_stop() { shut_down(true); }

void host_exit(int status)
{
    shut_down(false);
    std::exit(status);
}

double host_adapter_seconds() { return static_cast<double>(clock_now()) / ns_per_second; }

host_guard::~host_guard() { shut_down(std::uncaught_exceptions() <= exceptions_at_start); }

int host_start_terminal() { return host_start(host_options{}); }

// ---- The presenter's side ------------------------------------------------------------

static const std::string& picture_bytes(bool full, bool blink_off)
{
    if (full)
        presenter_forget(presenter);
    if (on_terminal)
        presenter_resize(presenter, terminal_columns(), terminal_rows());
    else
        presenter_resize(presenter, screen_cols, screen_rows);
    int row, col;
    read_cursor(row, col);
    static std::string out; // its room made once, not a picture at a time
    out.clear();
    // The pointer is drawn over a copy: the page never holds it.
    const std::uint8_t* page = video_page();
    static std::uint8_t with_pointer[page_bytes];
    if (mouse_pointer_shown()) {
        std::copy(page, page + page_bytes, with_pointer);
        pointer_over(with_pointer);
        page = with_pointer;
    }
    present_picture(presenter, page, row, col, video_mode() == 7 || monochrome_look, style, out, blink_off);
    return out;
}

} // namespace tesseline
