// tests/host/mouse_pty_test.cpp -- mouse reporting on a pseudo-terminal: the
// modes sent as a program turns it on and off, reports read among the keys,
// and reporting off again after every ending and while suspended.
// SPDX-License-Identifier: MIT

#include <csignal>
#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "host/host.h"
#include "tests/host/pty_child.h"

namespace tesseline {
namespace {

// Runs small programs in a child on a pseudo-terminal and checks the mouse mode sequences they
// send. The child prints markers in angle brackets through say; the parent waits for them and cuts
// the output there, to see what was sent between two steps. last_mouse_modes boils a stretch of
// output down to the last setting of each mode, and all_modes builds the text it should equal.
// Child and parent run side by side, so the parent has to see a marker or sequence before it
// relies on what the child did.
struct Mouse : Terminal {};

// Turning off goes through the modes in the reverse order of turning on. 1003, the mode for moves
// without a button, is in neither string because it is sent only when moves are asked for.
const std::string all_on = "\x1b[?1000h\x1b[?1002h\x1b[?1015h\x1b[?1006h";
const std::string all_off = "\x1b[?1006l\x1b[?1015l\x1b[?1002l\x1b[?1000l";

// The last setting of each mouse mode in bytes, as "1000l 1002l 1003- ..."
// ('-': never sent).
std::string last_mouse_modes(const std::string& bytes)
{
    std::string out;
    for (const char* mode : {"1000", "1002", "1003", "1006", "1015"}) {
        const std::string lead = std::string("\x1b[?") + mode;
        char last = '-';
        // A later hit overwrites an earlier one, so the last setting wins: 1000h followed by 1000l
        // gives "1000l". A sequence cut off right after its number changes nothing, as there is no
        // byte left to read.
        for (std::size_t at = bytes.find(lead); at != std::string::npos; at = bytes.find(lead, at + 1))
            if (at + lead.size() < bytes.size())
                last = bytes[at + lead.size()];
        out += (out.empty() ? "" : " ") + std::string(mode) + last;
    }
    return out;
}

// Builds what last_mouse_modes gives when the modes were last set to state. Without moves, 1003
// must never have been sent, so all_modes('l', false) is "1000l 1002l 1003- 1006l 1015l".
std::string all_modes(char state, bool moves)
{
    const std::string m(1, state);
    return "1000" + m + " 1002" + m + " 1003" + (moves ? m : "-") + " 1006" + m + " 1015" + m;
}

// In the child: the host started, reporting on, "<on>" said.
int start_with_mouse(bool moves)
{
    host_options options;
    options.speed = host_speed::instant;
    // The 90 goes back to the caller, which returns it from the child; 0 means carry on.
    if (host_start(options) != 0)
        return 90;
    terminal_mouse(true, moves);
    say("on");
    return 0;
}

// Only the change is sent, and nothing where there is none.
TEST_F(Mouse, TurningReportingOnAndOffSendsOnlyTheChange)
{
    pty_child child([] {
        // Each terminal_mouse call stands between two markers, so the bytes between them are what
        // that call sent.
        if (terminal_open() != 0)
            return 90;
        say("a");
        terminal_mouse(false, false);
        say("b");
        terminal_mouse(true, false);
        say("c");
        terminal_mouse(true, false);
        say("d");
        terminal_mouse(true, true);
        say("e");
        terminal_mouse(true, false);
        say("f");
        terminal_mouse(false, true);
        say("g");
        terminal_mouse(true, true);
        say("h");
        terminal_mouse(false, false);
        say("i");
        terminal_close();
        return 0;
    });
    ASSERT_TRUE(child.read_until("<i>"));
    const std::string& out = child.output;
    // Takes the bytes after one marker and before the other. Both must be in the output already,
    // which the wait for <i> ensures.
    const auto between = [&out](const char* from, const char* to) {
        const std::size_t a = out.find(from) + std::strlen(from);
        return out.substr(a, out.find(to) - a);
    };
    // This stretch begins at the first byte, so it covers terminal_open as well as the call that
    // turns off what is already off.
    EXPECT_EQ(last_mouse_modes(out.substr(0, out.find("<b>"))), all_modes('-', false)) << "nothing before it was asked for";
    EXPECT_EQ(between("<a>", "<b>"), "") << "off while off";
    EXPECT_EQ(between("<b>", "<c>"), all_on);
    EXPECT_EQ(between("<c>", "<d>"), "") << "on while on";
    EXPECT_EQ(between("<d>", "<e>"), "\x1b[?1003h");
    EXPECT_EQ(between("<e>", "<f>"), "\x1b[?1003l");
    // The call was terminal_mouse(false, true): once reporting is off the second argument counts
    // for nothing, and 1003 went off before <f>, so it is not sent again.
    EXPECT_EQ(between("<f>", "<g>"), all_off);
    EXPECT_EQ(between("<g>", "<h>"), all_on + "\x1b[?1003h");
    EXPECT_EQ(between("<h>", "<i>"), "\x1b[?1003l" + all_off);
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    EXPECT_EQ(last_mouse_modes(child.output.substr(child.output.find("<i>"))), all_modes('-', false))
        << "the close sends no modes when reporting is off";
}

// Reports come as key_mouse in their place among the keys; reports that
// come while reporting is off are dropped.
TEST_F(Mouse, ReportsAreReadInTheirPlaceAmongTheKeys)
{
    pty_child child([] {
        if (terminal_open() != 0)
            return 90;
        say("off");
        // The same loop runs twice, first with reporting off and then with it on; a q ends each
        // round.
        for (int reports_on = 0; reports_on < 2; ++reports_on) {
            for (;;) {
                const int key = terminal_read_key();
                if (key == key_repaint) {
                    // A repaint is answered but not said, so one that comes at an odd moment does
                    // not disturb the exact sequences compared below.
                    terminal_needs_repaint();
                    continue;
                }
                if (key == key_mouse) {
                    // The report is fetched before the next key is read, so that it is the one
                    // this key_mouse announced.
                    const mouse_report& r = terminal_mouse_report();
                    say("mouse " + std::to_string(r.kind) + " " + std::to_string(r.button) + " " +
                        std::to_string(r.column) + "," + std::to_string(r.row));
                } else {
                    say(std::to_string(key));
                }
                if (key == 'q')
                    break;
            }
            terminal_mouse(true, false);
            say("on");
        }
        terminal_close();
        return 0;
    });
    ASSERT_TRUE(child.read_until("<off>"));
    child.type("a\x1b[<0;10;5Mq");
    ASSERT_TRUE(child.read_until("<on>"));
    const std::size_t on = child.output.find("<on>");
    // Two report forms are mixed here. The SGR form has button, column and row in digits and ends
    // in M for a press or m for a release; its column 300 is more than the older form can hold.
    // That one is \x1b[M and three bytes, each 32 above its value: the quote, 34, is button code
    // 2, and each !, 33, is a 1.
    child.type("a\x1b[<0;10;5Mb\x1b[<2;300;2m\x1b[M\"!!q");
    // The search starts at the first <on>, because the round before has said <113> already.
    ASSERT_TRUE(child.read_until("<113>", 3000, on));
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    EXPECT_NE(child.output.find("<off><97><113>" + all_on + "<on>"), std::string::npos)
        << "a report while off is dropped";
    // Button code 2, the right button, is said as button 1 in both forms.
    EXPECT_NE(child.output.find("<97><mouse 0 0 10,5><98><mouse 1 1 300,2><mouse 0 1 1,1><113>", on),
              std::string::npos)
        << child.output.substr(on);
}

// Whatever ends the program, the terminal is left with reporting off: its
// last word on every mode it turned on is an l.
TEST_F(Mouse, ReportingIsOffAfterEveryEnding)
{
    enum class ending { stop, exit, signal, typed, raised };
    struct ending_case {
        const char* what;
        ending how;
        int signal; // sent or raised
        bool moves;
        bool signalled; // the child ends by the signal itself
    };
    const ending_case cases[] = {
        {"host_stop", ending::stop, 0, false, false},
        {"host_exit", ending::exit, 0, true, false},
        {"SIGINT", ending::signal, SIGINT, true, false},
        {"Ctrl-C typed", ending::typed, 0, false, false},
        {"SIGTERM", ending::signal, SIGTERM, false, false},
        {"SIGHUP", ending::signal, SIGHUP, true, false},
        {"SIGSEGV raised", ending::raised, SIGSEGV, true, true},
        {"SIGABRT sent", ending::signal, SIGABRT, false, true},
    };
    for (const ending_case& c : cases) {
        SCOPED_TRACE(c.what);
        pty_child child([c] {
            if (const int status = start_with_mouse(c.moves))
                return status;
            if (c.how == ending::stop) {
                host_stop();
                return 0;
            }
            if (c.how == ending::exit)
                host_exit(3);
            if (c.how == ending::raised)
                ::raise(c.signal);
            // The child does nothing more by itself; a signal from the parent or the typed Ctrl-C
            // has to end it.
            for (;;)
                ::pause();
        });
        ASSERT_TRUE(child.read_until("<on>"));
        // Shows that the modes really were on before the ending, with 1003 only in the rows that
        // ask for moves.
        EXPECT_EQ(last_mouse_modes(child.output.substr(0, child.output.find("<on>"))), all_modes('h', c.moves));
        if (c.how == ending::signal)
            ::kill(child.pid, c.signal);
        if (c.how == ending::typed)
            child.type("\x03");
        const int status = child.finish();
        ASSERT_NE(status, -1) << "the child did not end";
        // In the other rows how the child ended is not checked, only that it did.
        if (c.signalled) {
            EXPECT_TRUE(WIFSIGNALED(status)) << status;
        }
        // Cut at <on>, so an l found here was sent by the ending.
        const std::string after = child.output.substr(child.output.find("<on>"));
        EXPECT_EQ(last_mouse_modes(after), all_modes('l', c.moves)) << last_mouse_modes(after);
    }
}

// Suspended, the shell has a terminal that reports nothing; continued, the
// program has its reports again, and at the end they are off.
TEST_F(Mouse, SuspendTurnsReportingOffAndTheResumeOnAgain)
{
    pty_child child(
        [] {
            if (const int status = start_with_mouse(true))
                return status;
            say_job();
            while (read_key() != 'q') {
            }
            host_stop();
            return 0;
        },
        80, 25, true, true);
    std::size_t at = 0;
    const pid_t job = child.suspend_job(at);
    ASSERT_GT(job, 0) << "the job did not stop";
    // 1000l is the last sequence of all_off, so once it is there the others have come too.
    EXPECT_TRUE(child.read_until("\x1b[?1000l", 1000, at));
    EXPECT_EQ(last_mouse_modes(child.output.substr(at)), all_modes('l', true)) << "off before the stop";
    // The job is stopped here, so this length parts what it sent before the stop from what it
    // sends after SIGCONT.
    const std::size_t stopped_at = child.output.size();
    ::kill(job, SIGCONT);
    // 1003h goes out after the four sequences of all_on, so seeing it means the whole set has
    // arrived.
    EXPECT_TRUE(child.read_until("\x1b[?1003h", 3000, stopped_at));
    EXPECT_EQ(last_mouse_modes(child.output.substr(stopped_at)), all_modes('h', true)) << "on again";
    child.type("q");
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    EXPECT_EQ(last_mouse_modes(child.output.substr(stopped_at)), all_modes('l', true));
}

} // namespace
} // namespace tesseline
