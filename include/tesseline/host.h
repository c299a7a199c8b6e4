// host.h -- the machine around the library: start a host (a terminal, or a
// headless run from a key script) so that the page is shown and keys are read,
// with its clock, pacing, page and frame dumps and recording.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include <tesseline/export.h>

namespace tesseline {

// How the adapter's clock runs (see host_options::speed).
enum class host_speed {
    automatic, // terminal_speed on a terminal, instant in a headless run
    pc,        // every video service costs the time it took on a 4.77 MHz PC
    fast,      // only retrace waits take time, one frame each
    instant,   // nothing waits; pictures only at key reads and at the end
};

enum class host_adapter { cga, mda }; // video mode 3, or the monochrome mode 7
enum class host_colors { automatic, ansi16, ansi256, truecolor };
enum class host_charset { automatic, utf8, ascii };
// How attribute bit 7 shows: blinking (sent to the terminal as blinking), as a
// bright background, or blinking by the host's own hand at the adapter's rate
// (for terminals that show blinking cells steady; automatic picks it where
// the terminal is known to).
enum class host_blink { automatic, blink, bright, host };
enum class host_sync { automatic, on, off };

struct host_options {
    // Show the page on the controlling terminal.  Keys come from its keyboard
    // unless there is a key script (then the run is only shown there).
    bool use_terminal = true;
    bool has_key_script = false;
    std::string key_script; // each byte one result of the key read; 3 acts as Ctrl-C
    // Empty: the page is left as it is.  Otherwise 4002 bytes (page, cursor
    // row and column) or 4000 (cursor 0, 0) put on the screen at start.
    std::string initial_page;
    std::string dump_pages;  // file: a 4002-byte record at every key read and at the end
    std::string dump_frames; // file: a 4002-byte record for every picture presented
    std::string record;      // file: asciicast v2 of what is sent to the terminal
    host_speed speed = host_speed::automatic;
    double key_delay = 2.0; // adapter seconds a key wait lasts when the key comes from a script
    host_adapter adapter = host_adapter::cga;
    // Terminal style; automatic takes TESSELINE_COLORS, TESSELINE_CHARSET,
    // TESSELINE_BLINK, TESSELINE_SYNC from the environment, then COLORTERM,
    // TERM and the locale.
    host_colors colors = host_colors::automatic;
    host_charset charset = host_charset::automatic;
    host_blink blink = host_blink::automatic;
    host_sync sync = host_sync::automatic;
    // The page at the terminal's top left rather than centred in a larger
    // terminal (also when TESSELINE_TOP_LEFT is set to anything but 0).
    bool top_left = false;
    // The page rows a terminal of 20 to 24 rows keeps in view whatever band
    // of the others it shows: bit r - 1 for row r (1 to 25), so 1u << 24
    // keeps a status line on row 25 under the band, and 1u | 1u << 24 a
    // title above it as well.  The rows kept above the band stand at the
    // terminal's top and those below it at its bottom, in page order; the
    // band takes the rows left, the top ones or those the cursor is on.
    // Rows that would leave the band no row are not kept at all.  0: none,
    // unless TESSELINE_KEEP_ROWS names some.
    std::uint32_t keep_rows = 0;
    // The pacing that speed automatic stands for in a terminal (with or
    // without a key script): fast for a program of one's own, so that it
    // runs as it would on a fast machine; the tour asks for pc.
    host_speed terminal_speed = host_speed::fast;
    // Ctrl-C (and a 3 in a key script that is not a scan code) comes to the
    // program as key code 3, not ending it; a SIGINT sent to it still ends it.
    bool ctrl_c_as_key = false;

    // For host_start(argc, argv) and host_parse_options: every message
    // starts with program_name and a colon (empty: argv[0] without its
    // folders).  --help prints usage (empty: "usage: NAME [options]") and
    // then host_options_help(); --version prints version (empty: the
    // program's name and the library's version); each text ends its last
    // line, with a line end added if it has none.  With takes_arguments
    // false, an argument that is not the host's is refused as an unknown
    // option; otherwise it is left for the program.
    std::string program_name;
    std::string usage;
    std::string version;
    bool takes_arguments = true;
    // Set by host_parse_options: the options came from a command line, so
    // a start that finds no terminal, with no key script, adds that --keys
    // or --keys-file would run the program without one.
    bool from_command_line = false;
};

// Start the host: files created afresh, the adapter's mode set, the initial
// page put on the screen, the terminal taken over (when use_terminal).  A host
// already started is stopped first, without its final record; one stopped
// with host_stop can be started again.
// While the terminal is the host's, what reaches standard output and standard
// error, where they are that terminal, is kept out of the picture and written
// there, in the order it came, once the terminal is given back: at host_stop,
// at exit, and also when the program ends through an uncaught exception (its
// message too), abort(), Ctrl-C or a fatal signal.  Only what stdio never
// flushed is lost then (the host flushes standard output at each key wait).
// A suspend (Ctrl-Z) shows what was kept so far in the shell's screen, and
// keeping goes on when the program is resumed.
// Output sent to a file or a pipe goes there as before.  Where the temporary
// folder (TMPDIR, else /tmp) cannot hold the file, it is kept in memory; where
// nothing can keep it, or the file system fills, it is lost, never shown over
// the picture, and one line on standard error says so at the end.  A closed
// descriptor 0, 1 or 2 is opened on /dev/null at the start.
// A child forked while the terminal is the host's (without exec) gets the
// signal dispositions the program had before the host took them, no copy of
// the terminal, and descriptors 1 and 2 put back where the program's were
// before they were kept: whatever ends it puts nothing back under the
// program's picture, and what it writes goes where it would have without the
// host (to the terminal: over the picture while the program still shows it,
// into the shell's screen once the program has ended).  Commands started by
// system() or popen() write into the kept file like the program itself.
// Returns 0, or the exit status the program should end with after the
// one-line message already written to standard error: 2 for bad options
// (a wrong-sized initial page, no controlling terminal without a key script:
// then, for options from_command_line, a second line names --keys and
// --keys-file), 1 for a file that cannot be created.  Nothing is left
// started on failure.
TESSELINE_API int host_start(const host_options& options);

// The program's normal end: the last picture is presented, the final page
// record written, and the terminal left as it was found.  Harmless when no
// host is started, and twice.
TESSELINE_API void host_stop();

// Ends the program now with status, after the terminal is restored and the
// files closed (no final record: the program did not reach its end).
[[noreturn]] TESSELINE_API void host_exit(int status);

// Adapter seconds since the host started (the clock that stamps recordings).
TESSELINE_API double host_adapter_seconds();

// Stops the host when the scope ends: host_stop on a normal exit, and, when an
// exception is leaving the scope, a stop without the final record.
struct TESSELINE_API host_guard {
    host_guard() = default;
    host_guard(const host_guard&) = delete;
    host_guard& operator=(const host_guard&) = delete;
    ~host_guard();

private:
    int exceptions_at_start = std::uncaught_exceptions();
};

// ---- From the command line ----------------------------------------------------
// Every program built on the library takes the host's options, the same as
// tesseline-demo's: --keys, --keys-file, --show, --dump-pages, --dump-frames,
// --initial-page, --speed, --record, --key-delay, --adapter, --colors,
// --charset, --blink, --sync, --top-left, --keep-rows, --help and --version.  So any program can be run
// headless from a key script and checked against its page records, or
// recorded, with no code of its own:
//
//     int main(int argc, char** argv)
//     {
//         if (auto end = tesseline::host_start(argc, argv))
//             return *end;
//         tesseline::host_guard guard;
//         ...  // the program; argv holds its own arguments
//     }
//
// A program with arguments of its own checks them between the two halves of
// that call, before the terminal is taken, so that a mistake is told on the
// terminal as it was:
//
//     tesseline::host_options options;
//     if (auto end = tesseline::host_parse_options(argc, argv, options))
//         return *end;
//     ...  // argv holds the program's own arguments: return 2 for a bad one
//     if (const int status = tesseline::host_start(options))
//         return status;
//     tesseline::host_guard guard;

// The host's options as --help lists them, two spaces in, one line each (a
// few take two), for a program to print under its own usage.
TESSELINE_API const char* host_options_help();

// Reads the host's options out of argv into options (each as "--name VALUE"
// or "--name=VALUE"), marks them from_command_line, and leaves the program's
// own arguments in argv, in their order: argv[0], then the rest, argc
// counting them, argv[argc] null.  A "--" ends the host's options and is
// left in place with all that follows.
// Returns nothing when the program is to go on, else the status to end with
// at once: 0 after --help or --version (written to standard output), 2 after
// a message on standard error (a bad option or value, a bad escape, a key
// script or initial page that cannot be read).
TESSELINE_API std::optional<int> host_parse_options(int& argc, char** argv, host_options& options);

// host_parse_options, then host_start(options): nothing when the host is
// started and the program goes on, else the status to end with at once (as
// host_parse_options gives it, or host_start's 1 or 2 after its message).
// defaults holds what the program wants unless its command line says
// otherwise (the pacing, Ctrl-C as a key, its usage text).
TESSELINE_API std::optional<int> host_start(int& argc, char** argv, const host_options& defaults = {});

// Start a terminal host with default options, for a program of one's own.
// Returns 0, or the exit status after a message (2: no controlling terminal).
TESSELINE_API int host_start_terminal();

} // namespace tesseline
