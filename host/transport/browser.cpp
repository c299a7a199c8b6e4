// host/transport/browser.cpp -- the browser transport: the web page's terminal (xterm.js)
// in place of the controlling terminal.  The presenter's bytes go to the page,
// the page's input goes to the keyboard decoder, and every wait gives the page
// back its event loop, so it goes on drawing and taking keys.
// SPDX-License-Identifier: MIT
//
// A page has no signals, no /dev/tty, no raw mode and no files of its own:
// none of that is here.  Ctrl-C typed on the page ends the program (130) as
// the terminal's interrupt does, at any wait, unless the program takes it as
// a key.  The page's side is Module.page, set up by web/page.js:
//   write(bytes, picture)  show bytes in the terminal (a picture of the page, or the transport's own)
//   take_input(size)   up to size bytes typed since the last call
//   wait(ms)           a promise kept after ms (-1: never), or at once when input comes
//   key_wait(read)     the program starts waiting in key read number read (from 1), or stops (0)
//   columns(), rows()  the terminal's size
//
// Escape sequences this file sends:
//   ESC [ ? 7 l        auto-wrap off, so a character in the last column of the last row scrolls nothing
//   ESC [ ? 2004 h     bracketed paste on: pasted text comes between ESC [ 200 ~ and ESC [ 201 ~
//   ESC [ 0 m          attributes back to normal
//   ESC [ H            cursor to the top left
//   ESC [ 2 J          clear the screen
//   the start-up questions (host/input/answers.cpp), in one write: xterm.js answers
//   them as a terminal does, through the page's input
//   ESC [ ? 2004 l     bracketed paste off (the program's last picture, cursor and all, stays on the page)
//   ESC [ ? 1000 h, ? 1002 h, ? 1006 h / l   mouse reports (presses, releases, moves with a button
//                      held) in the SGR form, while a program asks for the mouse; ? 1003 h / l every
//                      move too, while it asks for those.  xterm.js then sends the reports itself,
//                      through the page's input, in its own cells: the page is 80 x 25, so they are
//                      the page's (urxvt's 1015 is left out: xterm.js would take the last form set)

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <emscripten.h>
#include <unistd.h>

#include "host/transport/transport.h"

// ---- The page's side -------------------------------------------------------------

EM_JS(int, page_present, (), { return Module.page ? 1 : 0; });
EM_JS(void, page_write, (const char* bytes, int n, int picture),
      { Module.page.write(HEAPU8.slice(bytes, bytes + n), picture != 0); });
EM_JS(int, page_take_input, (char* buffer, int size), {
    const bytes = Module.page.take_input(size);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});
EM_ASYNC_JS(void, page_wait, (int ms), { await Module.page.wait(ms); });
EM_JS(void, page_key_wait, (int read), { Module.page.key_wait(read); });
EM_JS(int, page_columns, (), { return Module.page.columns(); });
EM_JS(int, page_rows, (), { return Module.page.rows(); });

namespace tesseline {

// ---- State --------------------------------------------------------------------------

static const char enter_sequence[] = "\x1b[?7l\x1b[?2004h\x1b[0m\x1b[H\x1b[2J";
static const char leave_sequence[] = "\x1b[?2004l\x1b[0m";

static bool is_open = false;
static const key_stream* taken = nullptr; // the codes the program has taken: where the queue begins
static bool repaint_pending = false;
static int columns = screen_cols;
static int rows = screen_rows;

static terminal_answers answers;

static key_decoder decoder;
static input_queue queued;       // decoded key codes and mouse reports not yet read
static mouse_report last_report; // what the last key_mouse stood for
static int mouse = 0;            // mouse reporting: 0 off, 1 button events, 2 every move too
static double last_byte_ms = 0;  // when the decoder last got bytes (for its timeout)
static double last_yield_ms = 0; // when the page last had its event loop

// How long the program may keep the page's event loop before it gives it
// back even without a wait (a program that polls, or computes between
// pictures): the page then still draws and answers.
constexpr double longest_hold_ms = 25;

static double now_ms() { return emscripten_get_now(); }

// Give the page its event loop for ms (-1: until input comes), or less when
// input comes first.
static void yield_to_page(int ms)
{
    page_wait(ms);
    last_yield_ms = now_ms();
}

// ---- Input ----------------------------------------------------------------------------

// Everything typed so far, through the decoder.
static void take_input()
{
    char buffer[256];
    int n;
    while ((n = page_take_input(buffer, sizeof buffer)) > 0) {
        decode_into(decoder, buffer, static_cast<std::size_t>(n), queued, mouse != 0);
        last_byte_ms = now_ms();
    }
}

// A Ctrl-C among the keys not yet read ends the program at once, as the
// terminal's interrupt character does: the page has no SIGINT to send.
// Whether a queued 3 is one is told from the codes the program has taken.
static void end_on_interrupt()
{
    take_input();
    if (holds_interrupt(taken ? *taken : key_stream{}, queued.codes))
        host_exit(130);
}

// ---- The start-up questions -------------------------------------------------------------

// Ask, and give the page at most 200 ms to answer.  Keys typed meanwhile go
// to the decoder; an answer later than that is swallowed by the decoder as an
// unknown sequence.
static void ask_questions()
{
    answers = terminal_answers{};
    page_write(start_up_questions().data(), static_cast<int>(start_up_questions().size()), 0);
    std::string replies, keys;
    const double give_up = now_ms() + 200;
    while (!answers.device_attributes) {
        const double left = give_up - now_ms();
        if (left <= 0)
            break;
        yield_to_page(static_cast<int>(std::ceil(left)));
        char buffer[256];
        int n;
        while ((n = page_take_input(buffer, sizeof buffer)) > 0)
            replies.append(buffer, static_cast<std::size_t>(n));
        take_answers(replies, answers, keys, false);
    }
    take_answers(replies, answers, keys, true);
    decode_into(decoder, keys.data(), keys.size(), queued, false);
    last_byte_ms = now_ms();
}

// ---- Opening and closing ---------------------------------------------------------------

int terminal_open(const key_stream* keys)
{
    if (is_open)
        return 0;
    if (!page_present()) {
        std::fputs("tesseline: this page has no terminal to show the program in\n", stderr);
        return 2;
    }
    decoder = key_decoder{};
    queued = input_queue{};
    taken = keys;
    columns = page_columns();
    rows = page_rows();
    is_open = true;
    repaint_pending = true;
    last_yield_ms = now_ms();
    page_write(enter_sequence, sizeof enter_sequence - 1, 0);
    ask_questions();
    // Reporting asked for before the page was taken is turned on now.
    const int asked = mouse;
    mouse = 0;
    terminal_mouse(asked != 0, asked == 2);
    return 0;
}

void terminal_close()
{
    if (!is_open)
        return;
    terminal_mouse(false, false);
    page_write(leave_sequence, sizeof leave_sequence - 1, 0);
    is_open = false;
    repaint_pending = false;
    answers = terminal_answers{};
    decoder = key_decoder{};
    queued = input_queue{};
    taken = nullptr;
    std::fflush(stdout);
    reports_give_back();
}

bool terminal_is_open() { return is_open; }

bool terminal_write(const std::string& bytes)
{
    if (!is_open)
        return false;
    page_write(bytes.data(), static_cast<int>(bytes.size()), 1);
    if (now_ms() - last_yield_ms > longest_hold_ms) {
        yield_to_page(0);
        end_on_interrupt();
    }
    return true;
}

// A page has no files of its own (the options that name them are refused),
// and no signals to keep away from a write: a plain write of it all.
bool write_all(int fd, const char* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t done = ::write(fd, bytes, n);
        if (done <= 0)
            return false;
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool write_all_unsignalled(int fd, const char* bytes, std::size_t n) { return write_all(fd, bytes, n); }

// ---- Size, the notice and waiting ------------------------------------------------------

bool terminal_needs_repaint()
{
    if (!repaint_pending)
        return false;
    repaint_pending = false;
    return true;
}

int terminal_columns() { return columns; }
int terminal_rows() { return rows; }
bool terminal_fits() { return columns >= screen_cols && rows >= screen_rows; }

std::string terminal_notice()
{
    return "terminal is " + std::to_string(columns) + " x " + std::to_string(rows) + "; TESSELINE needs " +
           std::to_string(screen_cols) + " x " + std::to_string(screen_rows);
}

std::string terminal_notice_bytes() { return "\x1b[0m\x1b[H\x1b[2J" + terminal_notice(); }

const terminal_answers& terminal_answered() { return answers; }

bool terminal_sync_confirmed() { return answers.sync; }

const char* terminal_files_refused() { return "a program in a web page reads and writes no files"; }

// xterm.js erases in the pen's background but leaves its own default
// foreground in the erased cells, and the page's scripts (its tests among
// them) read every cell's colours back from its buffer: blanks are sent as
// blanks, so each cell holds the colours the page gives it.  The bytes go to
// no wire here and cost next to nothing.
void terminal_adjust_style(present_style& style) { style.erase = false; }

void terminal_sleep(std::int64_t ns)
{
    const double until = now_ms() + static_cast<double>(ns) / 1e6;
    for (;;) {
        end_on_interrupt();
        const double left = until - now_ms();
        if (left <= 0)
            return;
        yield_to_page(static_cast<int>(std::ceil(left)));
    }
}

// ---- The key read ------------------------------------------------------------------------

int terminal_read_key(int timeout_ms, long key_read)
{
    if (!is_open)
        return key_end_of_input;
    const double deadline = timeout_ms >= 0 ? now_ms() + timeout_ms : -1;
    bool waiting = false;
    const auto stop_waiting = [&](int result) {
        if (waiting)
            page_key_wait(0);
        return result;
    };
    for (;;) {
        take_input();
        if (repaint_pending)
            return stop_waiting(key_repaint);
        int code;
        if (const int next = take_queued_input(queued, code, last_report))
            return stop_waiting(next == 1 ? code : key_mouse);

        const double now = now_ms();
        const int held = decoder_wait_ms(decoder);
        if (held >= 0 && now >= last_byte_ms + held) {
            decode_timeout(decoder, queued.codes);
            continue;
        }
        if (deadline >= 0 && now >= deadline) {
            // Even a read that does not wait lets the page run now and then.
            if (now - last_yield_ms > longest_hold_ms)
                yield_to_page(0);
            return stop_waiting(key_timed_out);
        }
        double wait = -1;
        if (held >= 0)
            wait = last_byte_ms + held - now;
        if (deadline >= 0)
            wait = wait < 0 ? deadline - now : std::min(wait, deadline - now);
        if (!waiting) {
            // The host's count of key reads: one read may wait here several
            // times (each change of the host's blink phase ends a wait).
            page_key_wait(static_cast<int>(std::max(1L, key_read)));
            waiting = true;
        }
        yield_to_page(wait < 0 ? -1 : static_cast<int>(std::ceil(wait)));
    }
}

// ---- Mouse reporting ------------------------------------------------------------------

void terminal_mouse(bool on, bool moves)
{
    const int want = on ? (moves ? 2 : 1) : 0;
    if (want == mouse)
        return;
    std::string bytes;
    if (mouse == 2)
        bytes += "\x1b[?1003l";
    if (want == 0)
        bytes += "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
    if (mouse == 0)
        bytes += "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
    if (want == 2)
        bytes += "\x1b[?1003h";
    mouse = want;
    decoder.mouse = on;
    if (is_open)
        page_write(bytes.data(), static_cast<int>(bytes.size()), 0);
}

const mouse_report& terminal_mouse_report() { return last_report; }

} // namespace tesseline
