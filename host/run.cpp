// host/run.cpp -- the host's runtime: start and stop, where keys come from,
// when a picture is presented (pacing), and the dumps and recording of a run.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include <tesseline/host.h>

#include "host/host.h"
#include "screen/screen.h"

namespace tesseline {

// ---- State -----------------------------------------------------------------------

using steady = std::chrono::steady_clock;

static bool started = false;
static host_options options;
static bool on_terminal = false;     // pictures go to the terminal
static bool keys_from_script = false;
static std::size_t next_key = 0;
static bool scan_code_next = false;  // the last code read was the 0 of a two-code key
static long key_reads = 0;
static long pictures = 0;
static std::string last_picture;     // the last picture presented (a page record); empty: none yet
static bool showing_notice = false;  // the terminal shows the too-small notice
static bool repaint_owed = false;    // the terminal's content is unknown: the next picture goes whole
static output_file page_dump, frame_dump, cast;
static steady::time_point real_origin;  // real time at adapter time 0
static std::int64_t key_delay_ns = 0;
static std::int64_t script_due_ns = -1;   // when the next script key is waiting; -1: not looked for yet
constexpr std::int64_t poll_ns = 1'000'000;  // adapter time a look for a key lets pass
static int terminal_key_held = -1;   // a key a look took from the terminal, for the next read; -1: none
constexpr std::int64_t max_lag_ns = 50'000'000;  // how far real time may run ahead of the adapter's
static presenter_state presenter;
static present_style style;

// ---- Presenting --------------------------------------------------------------------

// The bytes that take the terminal from the last picture sent to this one
// (everything when full).
static std::string picture_bytes(bool full);
static present_style resolve_style(const host_options& given);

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

// The name every message starts with: the one the program was started
// under, until a host start names it.
static std::string default_program_name()
{
#ifdef __GLIBC__
    return program_invocation_short_name;
#else
    return "tesseline";
#endif
}

static std::string program_name = default_program_name();

const std::string& host_program_name() { return program_name; }

// Messages that come while the terminal is ours would be lost on the
// alternate screen: they wait until it is given back.
static std::string reports_owed;

void host_report(const std::string& line)
{
    if (on_terminal) {
        reports_owed += line + "\n";
        return;
    }
    std::fputs((line + "\n").c_str(), stderr);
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

// The picture of this moment: the page and the cursor as they are now.  Nothing
// while the display is off: the terminal keeps the last picture.  full sends
// the whole picture again even when nothing changed.
static void present(bool full = false)
{
    if (on_terminal) {
        pace_to_clock();
        // A resize or resume that comes while the display is off is owed
        // until a picture can be sent.
        if (terminal_needs_repaint())
            repaint_owed = true;
        full = full || repaint_owed;
    }
    if (!display_is_on())
        return;
    std::string picture = page_record();
    if (picture != last_picture) {
        ++pictures;
        if (!output_file_write(frame_dump, picture))
            host_exit(1);
    } else if (!full) {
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
        send(picture_bytes(full || showing_notice));
        showing_notice = false;
    }
}

// ---- Calls from the library ------------------------------------------------------

bool run_started() { return started; }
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

// Nothing to do at the switch itself: whether the display is on is read from
// the adapter each time a picture falls due.
void run_display_switched(bool) {}

// A 3 is Ctrl-C only as a key of its own: right after a 0 it is the second
// code of a key (Ctrl-@, Ctrl-Space), from the keyboard and in scripts alike.
static bool is_ctrl_c(int code)
{
    const bool scan = scan_code_next;
    scan_code_next = !scan && code == 0;
    return !scan && code == 3;
}

// ---- Keys ------------------------------------------------------------------------
// Three ways to ask: a read that waits (read_key), a look (key_waiting), and a
// read that waits at most a while (read_key_within).  Every read that returns
// a key is counted and writes a page record first; a look writes none.

// A read is counted and its page record written.
static void count_key_read()
{
    ++key_reads;
    if (!output_file_write(page_dump, page_record()))
        host_exit(1);
}

// Adapter time passes up to t, with the picture of the retrace when one came
// in between (in instant pacing, the picture of the moment: the program is
// looking for a key); a shown run waits for it in real time too.
static void let_time_pass(std::int64_t t)
{
    if (clock_advance(t - clock_now()) || clock_profile() == host_speed::instant)
        present();
    pace_to_clock();
}

// -- From a key script

static bool script_has_key() { return next_key < options.key_script.size(); }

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

[[noreturn]] static void script_exhausted()
{
    host_report("key script exhausted at key read " + std::to_string(key_reads));
    host_exit(2);
}

// The next script key, waited for (the read is counted already).  A read that
// finds the script empty ends the program at once.
static int take_script_key()
{
    if (!script_has_key())
        script_exhausted();
    const int code = static_cast<unsigned char>(options.key_script[next_key++]);
    if (is_ctrl_c(code) && !options.ctrl_c_as_key)
        host_exit(130);
    let_time_pass(script_key_due());
    script_due_ns = scan_code_next ? clock_now() : -1;
    return code;
}

// A look, or a timed read that has waited until t: when the script is empty
// and key_delay has passed with no key, the program ends as a read at the end
// of the script does, with its record.
static void end_if_script_ran_out(std::int64_t t)
{
    if (!script_has_key() && t >= script_key_due()) {
        let_time_pass(script_key_due());
        count_key_read();
        script_exhausted();
    }
}

// -- From the terminal

// The next key code from the terminal within timeout_ms (-1: no limit), or -1.
static int next_terminal_key(int timeout_ms)
{
    const steady::time_point deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int left = -1;
        if (timeout_ms >= 0)
            left = static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count()));
        const int code = terminal_read_key(left);
        if (code == key_repaint) {
            present(true);
            continue;
        }
        if (code == key_end_of_input) {
            host_report("end of input");
            host_exit(1);
        }
        // The next animation is paced from the moment the key came (or the
        // time ran out).
        clock_catch_up(real_now());
        if (code == key_timed_out)
            return -1;
        if (code < 0)
            continue;
        if (is_ctrl_c(code) && !options.ctrl_c_as_key)
            host_exit(130);
        return code;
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
            return true;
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
        end_if_script_ran_out(deadline);
        if (script_key_due() > deadline) {
            let_time_pass(deadline);
            return -1;
        }
        count_key_read();
        return take_script_key();
    }
    const int code = take_terminal_key(milliseconds);
    if (code >= 0)
        count_key_read();
    return code;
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
    if (!started)
        return;
    if (final_record) {
        present();
        if (!output_file_write(page_dump, page_record()))
            host_exit(1);
    }
    started = false;
    if (on_terminal)
        terminal_close();
    on_terminal = false;
    close_files();
    std::fputs(reports_owed.c_str(), stderr);
    reports_owed.clear();
}

int host_start(const host_options& given)
{
    shut_down(false);
    program_name = given.program_name.empty() ? default_program_name() : given.program_name;
    if (!given.initial_page.empty() && given.initial_page.size() != page_bytes &&
        given.initial_page.size() != page_bytes + 2) {
        std::fprintf(stderr, "%s: an initial page is 4000 or 4002 bytes, not %zu\n", program_name.c_str(),
                     given.initial_page.size());
        return 2;
    }
    if (!(given.key_delay >= 0 && given.key_delay <= 86400)) {  // NaN fails both
        std::fprintf(stderr, "%s: the key delay is from 0 to 86400 seconds\n", program_name.c_str());
        return 2;
    }
    options = given;
    // Every output is opened, and the terminal taken, before any file is cut:
    // a start that fails leaves the files as they were.
    page_dump.path = options.dump_pages;
    frame_dump.path = options.dump_frames;
    cast.path = options.record;
    output_file* const outputs[] = {&page_dump, &frame_dump, &cast};
    if (const int status = output_files_open(outputs, 3); status != 0)
        return status;
    if (options.use_terminal) {
        if (const int status = terminal_open(options.ctrl_c_as_key); status != 0) {
            output_files_discard(outputs, 3);
            return status;
        }
        on_terminal = true;
    }
    if (!output_files_truncate(outputs, 3)) {
        if (on_terminal)
            terminal_close();
        on_terminal = false;
        close_files();
        return 1;
    }
    // A headless run with no script has no keys: its first key read ends it.
    keys_from_script = options.has_key_script || !options.use_terminal;
    if (!options.has_key_script)
        options.key_script.clear();
    next_key = 0;
    scan_code_next = false;
    key_reads = 0;
    script_due_ns = -1;
    terminal_key_held = -1;
    pictures = 0;
    last_picture.clear();
    showing_notice = false;
    repaint_owed = false;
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
    style = resolve_style(options);
    presenter_forget(presenter);
    real_origin = steady::now();
    started = true;

    if (cast.fd >= 0) {
        const int columns = on_terminal ? terminal_columns() : screen_cols;
        const int rows = on_terminal ? terminal_rows() : screen_rows;
        const char* term = std::getenv("TERM");
        // The terminal's set-up is sent before the first picture; the one part
        // a player must know is that lines do not wrap at the right edge.
        if (!output_file_write(cast, cast_header(columns, rows, term ? term : "xterm-256color")) ||
            !output_file_write(cast, cast_event(0, "\x1b[?7l"))) {
            shut_down(false);
            return 1;
        }
    }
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

static std::string picture_bytes(bool full)
{
    if (full)
        presenter_forget(presenter);
    int row, col;
    read_cursor(row, col);
    std::string out;
    present_picture(presenter, video_page(), row, col, video_mode() == 7, style, out);
    return out;
}

static std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

static bool contains_any_case(std::string text, const std::string& part)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(part) != std::string::npos;
}

// The option when it says something, else the environment variable when it
// names one of the choices, else automatic.
template <typename T>
static T from_environment(T option, const char* variable, std::initializer_list<std::pair<const char*, T>> names)
{
    if (option != T::automatic)
        return option;
    const std::string value = environment(variable);
    for (const auto& [name, choice] : names)
        if (value == name)
            return choice;
    return T::automatic;
}

static present_style resolve_style(const host_options& given)
{
    present_style resolved;
    switch (from_environment(given.colors, "TESSELINE_COLORS",
                             {{"16", host_colors::ansi16}, {"256", host_colors::ansi256},
                              {"truecolor", host_colors::truecolor}})) {
    case host_colors::ansi16: resolved.depth = color_depth::ansi16; break;
    case host_colors::ansi256: resolved.depth = color_depth::ansi256; break;
    case host_colors::truecolor: resolved.depth = color_depth::truecolor; break;
    case host_colors::automatic: {
        const std::string colorterm = environment("COLORTERM");
        if (colorterm == "truecolor" || colorterm == "24bit")
            resolved.depth = color_depth::truecolor;
        else if (environment("TERM").find("256") != std::string::npos)
            resolved.depth = color_depth::ansi256;
        else
            resolved.depth = color_depth::ansi16;
    }
    }
    switch (from_environment(given.charset, "TESSELINE_CHARSET",
                             {{"utf8", host_charset::utf8}, {"ascii", host_charset::ascii}})) {
    case host_charset::utf8: resolved.ascii = false; break;
    case host_charset::ascii: resolved.ascii = true; break;
    case host_charset::automatic: {
        // The locale as the C library would take it: the first of these set.
        std::string locale = environment("LC_ALL");
        if (locale.empty())
            locale = environment("LC_CTYPE");
        if (locale.empty())
            locale = environment("LANG");
        resolved.ascii = !contains_any_case(locale, "utf-8") && !contains_any_case(locale, "utf8");
    }
    }
    resolved.blink_as_bright = from_environment(given.blink, "TESSELINE_BLINK",
                                                {{"blink", host_blink::blink}, {"bright", host_blink::bright}}) ==
                               host_blink::bright;
    switch (from_environment(given.sync, "TESSELINE_SYNC", {{"on", host_sync::on}, {"off", host_sync::off}})) {
    case host_sync::on: resolved.sync = true; break;
    case host_sync::off: resolved.sync = false; break;
    case host_sync::automatic: resolved.sync = on_terminal && terminal_sync_confirmed(); break;
    }
    // Erases and repeats of a glyph only where the terminal is known to make
    // them as the presenter needs.
    present_style known;
    present_features(known, environment("TERM"), !environment("TMUX").empty(), !environment("XTERM_VERSION").empty());
    resolved.erase = known.erase;
    resolved.repeat = known.repeat;
    resolved.shift = known.shift;
    return resolved;
}

} // namespace tesseline
