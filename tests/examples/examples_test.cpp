// tests/examples/examples_test.cpp -- each example run headless from a key
// script, as any program built on the library can be: its page records against
// the renderings kept in tests/golden/ (TESSELINE_UPDATE_GOLDEN=1 writes them
// afresh), and the endings its own command line gives, told on a pseudo-terminal
// before the terminal is taken.
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/pty_child.h"
#include "tests/support/headless.h"

namespace tesseline::testing {
namespace {

std::string example(const std::string& name) { return std::string(TESSELINE_BINARY_DIR) + "/examples/example-" + name; }

std::string sample_file() { return std::string(TESSELINE_SOURCE_DIR) + "/tests/examples/viewer_sample.txt"; }

// The screens of a run, each key read's only where the page or the cursor
// changed since the one before (the second read of a two-code key, say, shows
// the same screen), the last one as the screen after the program.
std::string render_run(const std::vector<screen_record>& records)
{
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const bool last = i + 1 == records.size();
        if (!last && i > 0 && records[i].bytes == records[i - 1].bytes)
            continue;
        text += render_screen(records[i], last ? "after the program" : "key read " + std::to_string(i + 1));
    }
    return text;
}

struct golden_case {
    const char* example;
    std::string keys;              // as --keys takes them
    std::vector<std::string> args; // the program's own
    const char* golden;
};

TEST(Examples, HeadlessRunsShowWhatTheyShowedBefore)
{
    const golden_case cases[] = {
        {"hello", "x", {}, "example_hello.txt"},
        // Ins opens, text goes in, arrows move, Tab brings the bottom one
        // forward, PgDn scrolls, Del closes, Esc ends.
        {"windows",
         "\\0R"
         "one\\r"
         "\\0R"
         "two"
         "\\0H\\0H\\0K\\0P"
         "\\0R"
         "\\t"
         "x"
         "\\0Q"
         "\\0S"
         "\\t"
         "\\0S"
         "\\e",
         {"--seed", "7"},
         "example_windows.txt"},
        // Down, Down, PgDn, End, Up, Home, PgUp (nothing to do), q.
        {"viewer", "\\0P\\0P\\0Q\\0O\\0H\\0G\\0Iq", {sample_file()}, "example_viewer.txt"},
        {"keys", "a\\0H\\0;\\0-\\x82q", {}, "example_keys.txt"},
        // A click inside Colours raises it; Notes taken by its top edge and
        // dragged 3 rows down and 6 columns right; two notches of the wheel
        // over Pile; Tab brings up the bottom window (Mouse); a click on
        // Mouse's [■] closes it; q ends.
        {"desktop",
         "\\m{click 8,50}"
         "\\m{press 2,10}\\m{drag 3,12}\\m{drag 5,16}\\m{release 5,16}"
         "\\m{wheel-down 20,60}\\m{wheel-down 20,60}"
         "\\t"
         "\\m{click 11,41}"
         "q",
         {},
         "example_desktop.txt"},
        // Two notches down (six lines), one up, then Down and q.
        {"viewer", "\\m{wheel-down 10,40}\\m{wheel-down 10,40}\\m{wheel-up 10,40}\\0Pq", {sample_file()},
         "example_viewer_wheel.txt"},
        // Down, Down, PgDn, End, Up, Enter (the details), Alt-Up, Alt-Right,
        // Alt-Down, Esc, Home, PgDn, PgUp, q.
        {"picker", "\\0P\\0P\\0Q\\0O\\0H\\r\\0\\x98\\0\\x9D\\0\\xA0\\e\\0G\\0Q\\0Iq", {},
         "example_picker.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.example);
        const headless_result run = run_headless(example(c.example), c.keys, c.args);
        EXPECT_EQ(run.status, 0) << run.error;
        EXPECT_EQ(run.error, "");
        ASSERT_GE(run.records.size(), 2u);
        check_against_golden(c.golden, render_run(run.records));
    }
}

// primitives starts no host: it draws on the page in memory and prints the
// page's characters on standard output, which is what its golden file keeps.
TEST(Examples, PrimitivesPrintsThePageItDrew)
{
    const headless_result run = run_headless(example("primitives"), "");
    EXPECT_EQ(run.status, 0) << run.error;
    EXPECT_EQ(run.error, "");
    EXPECT_TRUE(run.records.empty()) << "a program without the host writes no page records";
    check_against_golden("example_primitives.txt", run.output);
}

struct ending_case {
    const char* example;
    std::vector<std::string> args;
    int status;
    const char* output; // the start of standard output
    const char* error;  // the start of standard error
};

TEST(Examples, TheirOwnCommandLines)
{
    const ending_case cases[] = {
        {"hello", {"--help"}, 0, "usage: example-hello [options]\n", ""},
        {"windows", {"--help"}, 0, "usage: example-windows [--seed N] [options]\n", ""},
        {"viewer", {"--help"}, 0, "usage: example-viewer [options] FILE\n", ""},
        {"keys", {"--help"}, 0, "usage: example-keys [--animate] [options]\n", ""},
        {"desktop", {"--help"}, 0, "usage: example-desktop [options]\n", ""},
        {"desktop", {"notes.txt"}, 2, "", "example-desktop: unknown option 'notes.txt'"},
        {"viewer",
         {"/nonexistent/notes.txt"},
         2,
         "",
         "example-viewer: cannot read /nonexistent/notes.txt: No such file"},
        {"viewer", {"/"}, 2, "", "example-viewer: cannot read /: Is a directory"},
        {"viewer", {"--", "/"}, 2, "", "example-viewer: cannot read /: Is a directory"}, // "--" ends the host's
        {"viewer", {}, 2, "", "example-viewer: name one file to view"},
        {"windows", {"--seed", "x"}, 2, "", "example-windows: 'x' is not --seed N"},
        {"windows", {"--seed=x"}, 2, "", "example-windows: '--seed=x' is not --seed N"},
        {"windows", {"--seed"}, 2, "", "example-windows: '--seed' is not --seed N"},
        {"windows", {"--speed", "slow"}, 2, "", "example-windows: --speed: 'slow' is not one of"},
        {"keys", {"--bogus"}, 2, "", "example-keys: unknown argument '--bogus'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.example) + (c.args.empty() ? "" : " " + c.args[0]));
        const headless_result run = run_headless(example(c.example), "", c.args);
        EXPECT_EQ(run.status, c.status) << run.error;
        EXPECT_EQ(run.output.rfind(c.output, 0), 0u) << run.output;
        EXPECT_EQ(run.error.rfind(c.error, 0), 0u) << run.error;
    }
}

// The seed is taken as --seed=N too, as the host's own options are: the same
// places as with --seed N.
TEST(Examples, WindowsTakesItsSeedWithAnEqualsSign)
{
    const std::string keys = "\\0R\\0R\\0R\\e"; // three windows, then Esc
    const headless_result apart = run_headless(example("windows"), keys, {"--seed", "7"});
    const headless_result joined = run_headless(example("windows"), keys, {"--seed=7"});
    EXPECT_EQ(joined.status, 0) << joined.error;
    ASSERT_EQ(joined.records.size(), apart.records.size());
    for (std::size_t i = 0; i < joined.records.size(); ++i)
        EXPECT_EQ(joined.records[i].bytes, apart.records[i].bytes) << "key read " << i + 1;
}

// A mistake in a program's own arguments is told before the host takes the
// terminal: the terminal gets not a byte (no flash of the alternate screen),
// the message goes to standard error, and the status is 2.
struct ExamplesOnATerminal : Terminal {};

TEST_F(ExamplesOnATerminal, TellABadArgumentBeforeTakingTheTerminal)
{
    struct bad_case {
        const char* example;
        std::vector<std::string> args;
        const char* error; // the start of standard error
    };
    const bad_case cases[] = {
        {"windows", {"--seed", "x"}, "example-windows: 'x' is not --seed N"},
        {"viewer", {"/nonexistent/notes.txt"}, "example-viewer: cannot read /nonexistent/notes.txt"},
        {"viewer", {}, "example-viewer: name one file to view"},
        {"keys", {"--bogus"}, "example-keys: unknown argument '--bogus'"},
        {"desktop", {"notes.txt"}, "example-desktop: unknown option 'notes.txt'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.example) + (c.args.empty() ? "" : " " + c.args[0]));
        const std::string program = example(c.example);
        command_line line(program, c.args);
        pty_child child([&] {
            ::execv(program.c_str(), line.argv.data());
            return 127;
        });
        const int status = child.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status << " " << child.errors;
        EXPECT_EQ(child.output, "");
        EXPECT_EQ(child.errors.rfind(c.error, 0), 0u) << child.errors;
    }
}

} // namespace
} // namespace tesseline::testing
