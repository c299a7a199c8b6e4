// host.h -- the machine around the library: start a host (a terminal, or a
// headless run from a key script) so that the page is shown and keys are read,
// with its clock, pacing, page and frame dumps and recording.
#pragma once

#include <exception>
#include <string>

namespace tesseline {

// How the adapter's clock runs (see host_options::speed).
enum class host_speed {
    automatic,  // pc on a terminal, instant in a headless run
    pc,         // every video service costs the time it took on a 4.77 MHz PC
    fast,       // only retrace waits take time, one frame each
    instant,    // nothing waits; pictures only at key reads and at the end
};

enum class host_adapter { cga, mda };  // video mode 3, or the monochrome mode 7
enum class host_colors { automatic, ansi16, ansi256, truecolor };
enum class host_charset { automatic, utf8, ascii };
enum class host_blink { automatic, blink, bright };
enum class host_sync { automatic, on, off };

struct host_options {
    // Show the page on the controlling terminal.  Keys come from its keyboard
    // unless there is a key script (then the run is only shown there).
    bool use_terminal = true;
    bool has_key_script = false;
    std::string key_script;     // each byte one result of the key read; 3 acts as Ctrl-C
    // Empty: the page is left as it is.  Otherwise 4002 bytes (page, cursor
    // row and column) or 4000 (cursor 0, 0) put on the screen at start.
    std::string initial_page;
    std::string dump_pages;     // file: a 4002-byte record at every key read and at the end
    std::string dump_frames;    // file: a 4002-byte record for every picture presented
    std::string record;         // file: asciicast v2 of what is sent to the terminal
    host_speed speed = host_speed::automatic;
    double key_delay = 2.0;     // adapter seconds a key wait lasts when the key comes from a script
    host_adapter adapter = host_adapter::cga;
    // Terminal style; automatic takes TESSELINE_COLORS, TESSELINE_CHARSET,
    // TESSELINE_BLINK, TESSELINE_SYNC from the environment, then COLORTERM,
    // TERM and the locale.
    host_colors colors = host_colors::automatic;
    host_charset charset = host_charset::automatic;
    host_blink blink = host_blink::automatic;
    host_sync sync = host_sync::automatic;
};

// Start the host: files created afresh, the adapter's mode set, the initial
// page put on the screen, the terminal taken over (when use_terminal).
// Returns 0, or the exit status the program should end with after the
// one-line message already written to standard error: 2 for bad options
// (a wrong-sized initial page, no controlling terminal without a key script),
// 1 for a file that cannot be created.  Nothing is left started on failure.
int host_start(const host_options& options);

// The program's normal end: the last picture is presented, the final page
// record written, and the terminal left as it was found.  Harmless when no
// host is started, and twice.
void host_stop();

// Ends the program now with status, after the terminal is restored and the
// files closed (no final record: the program did not reach its end).
[[noreturn]] void host_exit(int status);

// Adapter seconds since the host started (the clock that stamps recordings).
double host_adapter_seconds();

// Stops the host when the scope ends: host_stop on a normal exit, and, when an
// exception is leaving the scope, a stop without the final record.
struct host_guard {
    host_guard() = default;
    host_guard(const host_guard&) = delete;
    host_guard& operator=(const host_guard&) = delete;
    ~host_guard();

private:
    int exceptions_at_start = std::uncaught_exceptions();
};

// Start a terminal host with default options, for a program of one's own.
// Returns 0, or the exit status after a message (2: no controlling terminal).
int host_start_terminal();

} // namespace tesseline
