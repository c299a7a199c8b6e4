// testing.h -- the test kit: a program's main (or any function) run headless
// in a child of the test, a pilot that presses keys and clicks, reads the
// screen and the window table at each wait for input, and snapshot files.
// SPDX-License-Identifier: MIT
#pragma once

// How a run is kept apart from the test.  Each run is a child process forked
// from the test (POSIX only: there is no fork on Windows, and the kit is not
// built there nor in a browser build).  The child starts from the state the
// library had at the fork, runs the program under a headless host whose key
// script is refilled by the pilot, and ends as the program ends; the test
// process itself never starts a host.  So:
//   - every global of the library and of the host is fresh at each run: the
//     child's are its own copy, gone with it;
//   - whatever ends the program -- a return from main, exit(), a key script
//     that runs out, Ctrl-C, abort(), an uncaught exception, a crash -- ends
//     the child alone, and the pilot tells its status and what it wrote on
//     standard error; a plain exit() cannot be caught inside one process,
//     which is why the kit does not try;
//   - a program that hangs is killed after a time limit, not the test;
//   - the child has a session of its own, with no controlling terminal: a
//     program that asks for a terminal is refused one, and the terminal the
//     tests run in is never touched.
// The test should not itself draw with the library before a run: the child
// would start from that screen (the kit clears the page, the window table
// and the colour in the child, but cannot know every global of a program).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <tesseline/keys.h>
#include <tesseline/tesseline.h>

namespace tesseline::testing {

// ---- The screen at a wait --------------------------------------------------------
// Positions are 1-based, as the library's are: rows 1 to 25, columns 1 to 80.

// One open window of the table: its id, its frame's edges (inclusive) and
// colour, and its own cursor (1,1 the first inside cell).
struct window_info {
    int id = -1;
    int top = 0, left = 0, bottom = 0, right = 0;
    int attribute = 0;
    int cursor_row = 0, cursor_col = 0;
};

// The screen as the program left it when it waited for input, or when it
// ended.
struct screen_state {
    std::string page;                 // the 4000 bytes of the page: code, attribute, cell by cell
    int cursor_row = 1, cursor_col = 1; // the hardware cursor; beyond the page when hidden
    std::vector<window_info> windows; // the open windows, the top one first
    long key_reads = 0;               // key reads the program had made

    // The code page 437 code and the attribute of a cell; 0 off the page.
    int glyph(int row, int col) const;
    int attribute(int row, int col) const;
    int foreground(int row, int col) const { return attribute(row, col) & 15; }
    int background(int row, int col) const { return (attribute(row, col) >> 4) & 7; }
    bool blinks(int row, int col) const { return (attribute(row, col) & 0x80) != 0; }
    // A cell's glyph, a stretch of a row, a whole row, and the whole page
    // (25 rows, each ended by a line feed) as UTF-8 text: the glyphs of
    // code page 437 as the terminal shows them (0 as a blank, 01h as ☺, FFh
    // as a no-break space).  Cells off the page are left out.
    std::string glyph_text(int row, int col) const;
    std::string text(int row, int col, int length) const;
    std::string row_text(int row) const;
    std::string text() const;
    // The window with this id, or null when it is not open.
    const window_info* window(int id) const;
};

// ---- Keys and the mouse as script bytes -----------------------------------------
// What the key read gives for a key: one code, or 0 and the scan code.

// The bytes of a key value (key_down, key_alt_x, 'q', or keys.h's 0x4800).
// Empty for an int that is no key value.
std::string key_bytes(int key);
// The key value of a name as key_name gives it ("Down", "Alt-X", "Shift-F5",
// "Enter", "Esc", "Space", "Ctrl-C", "a", "╔"), letters' case aside in the
// names (not in a single character); 0 for a name no key has.
int key_named(std::string_view name);

// Buttons are numbered as the mouse calls number them: mouse_left,
// mouse_right, mouse_middle (tesseline.h).
// Shift, Ctrl and Alt held with a mouse input, as bits.
constexpr int with_shift = 4, with_alt = 8, with_ctrl = 16;

// One mouse input at a cell in the key script's byte form, the terminal's
// report: ESC [ < Cb ; col ; row M (a press, a move, the wheel) or m (a release).
std::string mouse_press_bytes(int row, int col, int button = mouse_left, int modifiers = 0);
std::string mouse_release_bytes(int row, int col, int button = mouse_left, int modifiers = 0);
// A move with the button held (held false: with none).
std::string mouse_move_bytes(int row, int col, bool held = false, int button = mouse_left,
                             int modifiers = 0);
std::string mouse_wheel_bytes(int row, int col, bool up, int modifiers = 0);

// ---- Runs --------------------------------------------------------------------------

// What a run is given.
struct run_options {
    // After argv[0]: the program's own arguments, and any host option
    // (--adapter mda, --key-delay 0); the kit puts its own before them.
    std::vector<std::string> args;
    std::string program_name = "program"; // argv[0], and the name its messages start with
    // Real seconds the program may go on between two waits for input
    // before the child is killed and the run ends with status 137.
    double time_limit = 10;
};

// How a run ended, once it has.
struct run_ending {
    bool ended = false;
    int status = -1;     // the exit status, or 128 + the signal that ended it
    std::string message; // what it wrote on standard error
    std::string output;  // what it wrote on standard output
};

// A program run in a child, driven from the test.  Made, it runs the program
// until it first waits for input (or ends).  Each key, text or mouse input
// given is added to the program's key script, and the program runs until it
// waits again with the script empty, or ends; screen() is then the screen of
// that moment.  Input given after the end is ignored.  Destroyed, a child
// still running is killed.
class pilot {
public:
    // A program's own main, as it stands: it starts the host from argv with
    // host_start(argc, argv), which finds a key script there and runs
    // headless.
    using main_function = std::function<int(int argc, char** argv)>;
    explicit pilot(main_function program_main, run_options options = {});
    // Any function, with a headless host started for it first (with the
    // host options of options.args) and stopped after it: its return value
    // is the status.
    static pilot run(std::function<int()> body, run_options options = {});

    pilot(pilot&& other) noexcept;
    pilot& operator=(pilot&& other) noexcept;
    pilot(const pilot&) = delete;
    pilot& operator=(const pilot&) = delete;
    ~pilot();

    // A key by name ("Down", "Alt-X") or value (key_down, key_alt_x, 'q');
    // an unknown name or value fails the run's next check with a message
    // (see failures()) and sends nothing.
    pilot& press(std::string_view key_name);
    pilot& press(int key);
    // UTF-8 text typed, each character the key of its code page 437 glyph.
    pilot& type(std::string_view utf8);
    // Bytes added to the key script as they stand.
    pilot& send(std::string_view script_bytes);
    // The mouse at cells: a press and its release; a press, moves with the
    // button held cell by cell to the end, and the release there; the wheel.
    pilot& click(int row, int col, int button = mouse_left, int modifiers = 0);
    pilot& drag(int from_row, int from_col, int to_row, int to_col, int button = mouse_left,
                int modifiers = 0);
    pilot& wheel(int row, int col, bool up);
    // Ends the key script: the program's next wait for input ends it as a
    // script that ran out does (status 2).
    pilot& close_keys();

    // The screen at the last wait, or at the end (no cells before the
    // program's first wait: a run that could not start).
    const screen_state& screen() const;
    // Every screen so far, the first wait first.
    const std::vector<screen_state>& screens() const { return screens_; }
    bool waiting() const { return !ending_.ended; }
    // The ending, once the program has ended (ended false before).
    const run_ending& ending() const { return ending_; }
    // Names and values press could not send, each a line.
    const std::string& failures() const { return failures_; }

private:
    pilot() = default;
    void start_child(const std::function<int(int, char**)>& body, bool start_host,
                     const std::vector<std::string>& args);
    void give(const std::string& bytes);
    void wait_for_program();
    void finish(const std::string& note);

    int child_ = -1;  // the child's process id while it runs
    int socket_ = -1; // the conversation with it
    int error_file_ = -1, output_file_ = -1;
    double time_limit_ = 10;
    std::vector<screen_state> screens_;
    run_ending ending_;
    std::string failures_;
};

// ---- Snapshots ----------------------------------------------------------------------
// A snapshot file holds a screen as text, to be read in a diff: a heading with
// the cursor, the 25 rows of glyphs between bars, then the 25 rows of the
// attributes, two hex digits a cell (1f: white on blue, 8e: blinking yellow
// on black).  With TESSELINE_UPDATE_SNAPSHOTS=1 in the environment a check
// writes the file afresh and passes.

struct snapshot_result {
    bool matched = false;
    std::string report; // what differed, the files written; empty when it matched
    explicit operator bool() const { return matched; }
};

// The report, or "snapshot matched": what doctest's CHECK and a stream print.
std::ostream& operator<<(std::ostream& out, const snapshot_result& result);

// The screen in the snapshot file's form.
std::string snapshot_text(const screen_state& screen);
// The screen against the file at path.  A mismatch (or no file) reports the
// rows that differ, expected above actual, and the cursor; where the kit was
// built with the picture code, it also writes the expected, actual and
// difference pictures (PNG), and, with the screens of the run so far, a GIF
// of the run, into TESSELINE_SNAPSHOT_PICTURES (else TMPDIR or /tmp, under
// tesseline-snapshots/), naming them in the report.
snapshot_result check_snapshot_file(const screen_state& screen, const std::string& path,
                                    const std::vector<screen_state>& run = {});
// The pilot's screen against snapshots/NAME.txt in the folder of the source
// file that calls it (the compiler's __builtin_FILE, GCC and Clang).
snapshot_result check_snapshot(const pilot& run, const std::string& name, const char* caller = __builtin_FILE());
// The path check_snapshot uses.
std::string snapshot_path(const std::string& name, const char* caller = __builtin_FILE());
// Whether the kit can draw pictures of a mismatch.
bool snapshot_pictures_built();

} // namespace tesseline::testing
