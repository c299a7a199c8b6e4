// tests/host/terminal_pty_test.cpp -- the terminal on a pseudo-terminal: a
// child process takes the pty as its controlling terminal and opens it; the
// test plays the terminal at the other end, reading what comes and typing.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "host/host.h"
#include "tests/support/terminal_model.h"
#include "sys/sys.h"
#include "tests/host/pty_child.h"

namespace tesseline {
namespace {

// Runs in the child. A failed open ends the process at once with terminal_open()'s own status,
// through _exit(), so that none of the test program's exit handlers run in the child. Status 98
// means that no repaint was pending right after the open.
int open_or_fail()
{
    const int status = terminal_open();
    if (status != 0)
        ::_exit(status);
    // The first picture goes out in full; a test that shows none takes that here.
    if (!terminal_needs_repaint())
        ::_exit(98);
    return 0;
}

// In the child: keys read until one that is no repaint, "<repaint>" said for
// each repaint asked for; the status is 0 for a q, else 5.
int repaint_until_key()
{
    for (;;) {
        const int key = terminal_read_key();
        if (key != key_repaint)
            return key == 'q' ? 0 : 5;
        if (terminal_needs_repaint())
            say("repaint");
    }
}

TEST_F(Terminal, OpensAltScreenRawAndRestoresOnClose)
{
    pty_child child([] {
        open_or_fail();
        say("picture");
        say(terminal_fits() ? "fits" : "small");
        terminal_close();
        terminal_close();                   // harmless twice
        return terminal_write("x") ? 3 : 0; // nothing is written once closed
    });
    ASSERT_GT(child.pid, 0);
    const termios& before = child.initial_mode;
    ASSERT_TRUE(child.read_until(start_up_questions())) << "the start-up questions were not asked";
    ASSERT_TRUE(child.read_until("<picture>")) << "with no answer the wait gives up in time";
    const int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string& out = child.output;
    EXPECT_LT(out.find(enter_screen), out.find("<picture>"));
    EXPECT_NE(out.find("<fits>"), std::string::npos);
    EXPECT_GT(out.rfind(leave_screen), out.find("<picture>"));
    EXPECT_EQ(out.find("x", out.rfind(leave_screen)), std::string::npos);
    const termios after = child.mode();
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON), before.c_lflag & (ECHO | ICANON));
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON), tcflag_t(ECHO | ICANON));
}

// The PC's cursor is a blinking underline: the terminals known to take a
// cursor shape are given that one, rxvt-unicode (whose own cursor is black on
// the black page) a light grey one too, and every ending gives both back,
// before the alternate screen is left.
TEST_F(Terminal, TheCursorsShapeAndColourAreSetAndGivenBack)
{
    const std::string shape = "\x1b[3 q", own_shape = "\x1b[0 q";
    const std::string colour = "\x1b]12;#aaaaaa\x07", own_colour = "\x1b]112\x07";
    struct case_ {
        const char* term;
        bool by_signal; // ended by SIGTERM, else closed
        bool shape, colour;
    };
    const case_ cases[] = {
        {"xterm-256color", false, true, false},
        {"rxvt-unicode-256color", false, true, true},
        {"rxvt-unicode-256color", true, true, true},
        {"tmux-256color", true, true, false},
        {"linux", false, false, false},
        {"screen", false, false, false},
        {"vt100", false, false, false},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(std::string(c.term) + (c.by_signal ? ", SIGTERM" : ", closed"));
        pty_child child([&c] {
            ::setenv("TERM", c.term, 1);
            ::unsetenv("TMUX");
            open_or_fail();
            say("picture");
            while (c.by_signal)
                ::pause();
            terminal_close();
            return 0;
        });
        ASSERT_TRUE(child.read_until("<picture>"));
        if (c.by_signal)
            ::kill(child.pid, SIGTERM);
        const int status = child.finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.by_signal ? 143 : 0);
        const std::size_t picture = child.output.find("<picture>");
        const std::string start = child.output.substr(0, picture), ending = child.output.substr(picture);
        EXPECT_EQ(start.find(shape) != std::string::npos, c.shape);
        EXPECT_EQ(start.find(colour) != std::string::npos, c.colour);
        const std::size_t left = ending.find(leave_screen);
        ASSERT_NE(left, std::string::npos);
        EXPECT_EQ(ending.find(own_shape) < left, c.shape);
        EXPECT_EQ(ending.find(own_colour) < left, c.colour);
    }
}

TEST_F(Terminal, RawModeKeepsEchoOffAndInterruptOn)
{
    pty_child child([] {
        open_or_fail();
        say("open");
        // Keeps the child in raw mode until the x below is typed, so the parent has time to look
        // at the pty's flags.
        terminal_read_key();
        return 0;
    });
    ASSERT_TRUE(child.read_until("<open>"));
    const termios raw = child.mode();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0u);
    // ISIG stays on so that Ctrl-C still raises SIGINT. ICRNL is off so that Enter arrives as 13
    // and not as 10, and IXON is off so that Ctrl-S and Ctrl-Q are not taken as flow control.
    EXPECT_NE(raw.c_lflag & ISIG, 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    child.type("x");
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

TEST_F(Terminal, NoControllingTerminalIsExitTwo)
{
    // What the lambda returns becomes the child's exit status, so the 2 below is terminal_open()'s
    // own result. The last argument, false, leaves the child without a controlling terminal.
    pty_child child([] { return terminal_open(); }, 80, 25, false);
    const int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(child.errors.find("no controlling terminal"), std::string::npos) << child.errors;
}

// With no terminal and no key script, a program whose options came from its
// command line, whichever way it starts the host, is told the options that
// run it without one; host_start_terminal() has no command line to tell of.
TEST_F(Terminal, WithoutATerminalTheKeyOptionsAreNamedToACommandLine)
{
    enum class start { terminal, one_call, split };
    struct hint_case {
        const char* what;
        start how;
        std::vector<std::string> args; // after the program's name
        bool hint;
    };
    const hint_case cases[] = {
        {"host_start_terminal()", start::terminal, {}, false},
        {"host_start(argc, argv)", start::one_call, {}, true},
        {"host_parse_options, then host_start(options)", start::split, {}, true},
        {"a key script shown on the terminal", start::split, {"--keys", "x", "--show"}, false},
    };
    const std::string hint = "prog: a run without a terminal takes its keys from --keys or --keys-file\n";
    for (const hint_case& c : cases) {
        SCOPED_TRACE(c.what);
        pty_child child(
            [&c] {
                if (c.how == start::terminal)
                    return host_start_terminal();
                command_line line("prog", c.args);
                if (c.how == start::one_call)
                    return host_start(line.argc, line.argv.data()).value_or(0);
                host_options options;
                if (const auto end = host_parse_options(line.argc, line.argv.data(), options))
                    return 90 + *end;
                return host_start(options);
            },
            80, 25, false);
        const int status = child.finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_NE(child.errors.find("no controlling terminal"), std::string::npos) << child.errors;
        const bool ends_with_hint = child.errors.size() > hint.size() &&
                                    child.errors.compare(child.errors.size() - hint.size(), hint.size(), hint) == 0;
        EXPECT_EQ(ends_with_hint, c.hint) << child.errors;
        EXPECT_EQ(child.errors.find("--keys") == std::string::npos, !c.hint) << child.errors;
    }
}

// TERM=dumb: the terminal cannot take the page's control sequences, so a run
// that would show the page there is refused before anything is sent; a
// headless run does not need it and starts.
TEST_F(Terminal, ADumbTerminalIsRefusedUnlessTheRunIsHeadless)
{
    struct dumb_case {
        const char* what;
        std::vector<std::string> args; // after the program's name
        int status;
        bool hint; // the key options are named
    };
    const dumb_case cases[] = {
        {"keys from the keyboard", {}, 2, true},
        {"a key script shown on the terminal", {"--keys", "x", "--show"}, 2, false},
        {"a key script, headless", {"--keys", "x"}, 0, false},
        {"pages dumped from a headless run", {"--keys", "x", "--dump-pages", "/dev/null"}, 0, false},
    };
    for (const dumb_case& c : cases) {
        SCOPED_TRACE(c.what);
        pty_child child([&c] {
            ::setenv("TERM", "dumb", 1);
            command_line line("prog", c.args);
            if (const auto end = host_start(line.argc, line.argv.data()))
                return *end;
            host_guard guard;
            return read_key() == 'x' ? 0 : 5;
        });
        const int status = child.finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << child.errors;
        EXPECT_EQ(child.output.find('\x1b'), std::string::npos) << "nothing is sent to a dumb terminal";
        EXPECT_EQ(child.errors.find("prog: TERM is dumb:") == 0, c.status == 2) << child.errors;
        EXPECT_EQ(child.errors.find("--keys") != std::string::npos, c.hint) << child.errors;
    }
}

struct answer_case {
    const char* what;
    std::string answer;
    bool sync, direct;
};

TEST_F(Terminal, AnswersToTheStartUpQuestionsSayWhatTheTerminalCanDo)
{
    const std::string direct = "\x1bP1$r0;38:2::17:34:51m\x1b\\";
    const answer_case cases[] = {
        {"mode reset: known", "\x1b[?2026;2$y\x1b[?62c", true, false},
        {"mode set: known", "\x1b[?2026;1$y\x1b[?62c", true, false},
        {"not recognised", "\x1b[?2026;0$y\x1b[?62c", false, false},
        {"only device attributes", "\x1b[?62;22c", false, false},
        {"no answer at all", "", false, false},
        {"the direct colour given back", "\x1b[?2026;0$y" + direct + "\x1bP0+r524742\x1b\\\x1b[?64;22c", false, true},
        {"RGB", "\x1bP0$r\x1b\\\x1bP1+r524742\x1b\\\x1b[?62c", false, true},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.what);
        pty_child child([] {
            open_or_fail();
            say(std::string(terminal_sync_confirmed() ? "sync" : "nosync") +
                (terminal_answered().direct_colour ? " direct" : " palette"));
            // A key typed while the questions were out is not lost.
            const int key = terminal_read_key(2000);
            say("key " + std::to_string(key));
            return 0;
        });
        // Typed at once, so the answers are there within the wait however
        // slow the machine; what is typed before the program opens the
        // terminal waits for it.
        child.type("k" + c.answer);
        ASSERT_TRUE(child.read_until(start_up_questions()));
        EXPECT_TRUE(
            child.read_until(std::string(c.sync ? "<sync" : "<nosync") + (c.direct ? " direct>" : " palette>")));
        EXPECT_TRUE(child.read_until("<key 107>"));
        EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    }
}

TEST_F(Terminal, TheAnswersChooseRepeatsInsertsAndRectangleCopies)
{
    struct case_ {
        const char* what;
        const char* term;
        bool tmux;
        std::string answer;
        const char* style; // copy, repeats, inserts and deletes
    };
    const case_ cases[] = {
        {"xterm", "xterm-256color", false, "\x1b[2;3R\x1b[2;3R\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
         "copy all shift"},
        {"an xterm look-alike that repeats, without rectangles", "xterm-256color", false,
         "\x1b[2;3R\x1b[2;3R\x1b[?65;1;9c", "nocopy all shift"},
        {"tmux, whatever it lists", "tmux-256color", true, "\x1b[2;3R\x1b[2;2R\x1b[?62;28c", "nocopy ascii shift"},
        {"no answers: by the name alone", "xterm-256color", false, "", "nocopy none shift"},
        {"a terminal of no known name that says it is a VT220", "vt100", false, "\x1b[2;2R\x1b[2;2R\x1b[?62c",
         "nocopy none shift"},
        {"one of no known name that says it is a VT100", "vt100", false, "\x1b[?1;2c", "nocopy none noshift"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string term = c.term;
        const bool tmux = c.tmux;
        pty_child child([term, tmux] {
            ::setenv("TERM", term.c_str(), 1);
            ::unsetenv("XTERM_VERSION");
            if (tmux)
                ::setenv("TMUX", "/tmp/tmux-0/default,1,0", 1);
            else
                ::unsetenv("TMUX");
            open_or_fail();
            const present_style style = resolve_style(host_options{}, true);
            const char* repeats[] = {"none", "ascii", "all"};
            say(std::string(style.copy ? "copy " : "nocopy ") + repeats[static_cast<int>(style.repeat)] +
                (style.shift ? " shift" : " noshift"));
            return 0;
        });
        child.type(c.answer);
        ASSERT_TRUE(child.read_until(start_up_questions()));
        EXPECT_TRUE(child.read_until(std::string("<") + c.style + ">")) << child.output.substr(child.output.rfind('<'));
        EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    }
}

TEST_F(Terminal, AnswersThatComeAfterTheWaitAreNotTyped)
{
    pty_child child([] {
        open_or_fail();
        say("waited");
        say("key " + std::to_string(terminal_read_key(3000)));
        return 0;
    });
    // The report comes once terminal_open() has returned, and nothing has been typed until then,
    // so the answers below are certain to be late.
    ASSERT_TRUE(child.read_until("<waited>"));
    // A slow terminal: every answer after the wait, then a key.
    child.type("\x1b[?2026;2$y\x1bP1$r0;38:2::17:34:51m\x1b\\\x1bP0+r524742\x1b\\\x1b[?62cy");
    // 121 is the y at the end of the typed bytes. Had a late answer been passed on as typing, some
    // other key would have been reported first.
    EXPECT_TRUE(child.read_until("<key 121>"));
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

// A slow link: the answers come after the wait, each cut across reads, and
// the device attributes never come, so the answers are looked for in every
// read of the run.  Nothing of them is typed, and Shift-F3 (CSI 1 ; 2 R, what
// a report from the first row would look like) is still a key.
TEST_F(Terminal, LateAnswersCutAcrossReadsAreNotTypedAndShiftF3IsAKey)
{
    pty_child child([] {
        open_or_fail();
        say("waited");
        for (;;) {
            const int key = terminal_read_key(3000);
            say(std::to_string(key));
            if (key == 'y' || key < 0)
                return 0;
        }
    });
    ASSERT_TRUE(child.read_until("<waited>"));
    for (const char* piece :
         {"\x1bP1$r0;38:2", "::17:34:51m\x1b", "\\\x1b[2;", "3R\x1b[2;3R\x1bP1+r52", "4742\x1b\\"}) {
        child.type(piece);
        ::usleep(60 * 1000); // longer than the Esc timeout: each piece a read of its own
    }
    child.type("\x1b[1;2Ry");
    EXPECT_TRUE(child.read_until("<0><86><121>")) << child.output.substr(child.output.find("<waited>"));
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

// The next key, repaint requests taken and passed over.
static int next_key()
{
    int key;
    // terminal_needs_repaint() is called for its effect of taking the request; its result is of no
    // use here.
    while ((key = terminal_read_key()) == key_repaint)
        terminal_needs_repaint();
    return key;
}

TEST_F(Terminal, KeysArriveAsDosCodes)
{
    pty_child child([] {
        open_or_fail();
        say("ready");
        for (;;) {
            const int key = next_key();
            say(std::to_string(key));
            // A negative code is no key, so the child also ends when the input does, instead of
            // looping on it.
            if (key == 'q' || key < 0)
                return 0;
        }
    });
    ASSERT_TRUE(child.read_until("<ready>"));
    child.type("a\r\x7f\x1b[A");
    // The letter and Enter keep their codes, the byte 7f becomes Backspace's 8, and the Up arrow
    // comes as two reads, 0 and then the scan code 72.
    ASSERT_TRUE(child.read_until("<97><13><8><0><72>"));
    // A sequence cut across two writes, then a lone Esc, which needs its timeout.
    child.type("\x1b[1;");
    ::usleep(100 * 1000);
    // Completes the sequence begun before the pause, so both halves make one key, Ctrl-Left,
    // reported as 0 and 115 with nothing from the first half by itself.
    child.type("5D");
    child.type("\x1b");
    // Waiting for the 27 before typing more keeps the Esc alone; a q sent right behind it could be
    // read together with it.
    ASSERT_TRUE(child.read_until("<0><115><27>"));
    // Typed keys are never echoed: only the child's reports come back.
    child.type("q");
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    EXPECT_EQ(child.output.find("a\r"), std::string::npos);
}

TEST_F(Terminal, CtrlSpaceIsAKeyOfTwoCodesAndCtrlCStillEnds)
{
    pty_child child([] { return say_every_key(); });
    ASSERT_TRUE(child.read_until("<ready>"));
    // Ctrl-Space sends a NUL: 0, then the scan code 3, which is no Ctrl-C.
    child.type(std::string("\0", 1));
    ASSERT_TRUE(child.read_until("<0><3>"));
    // The same number as the scan code just reported, but typed as a byte: the terminal turns it
    // into SIGINT, and the status is 128 + 2 = 130.
    child.type("\x03");
    const int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 130);
}

TEST_F(Terminal, ReadKeyTimesOut)
{
    pty_child child([] {
        open_or_fail();
        const int key = terminal_read_key(50);
        // Tells the timeout apart from a key, and on failure the output shows which code came
        // instead.
        say(key == key_timed_out ? "timed out" : "got " + std::to_string(key));
        return 0;
    });
    EXPECT_TRUE(child.read_until("<timed out>"));
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

// The rows of the model's screen as text, blanks at the right left out.
std::vector<std::string> screen_text(const testing::terminal_model& term)
{
    std::vector<std::string> text;
    for (int r = 0; r < term.height; ++r) {
        std::string line;
        for (int c = 0; c < term.width; ++c)
            line += static_cast<char>(term.at(r, c).ch);
        // For a row of blanks find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased and compares equal to the empty strings in the tables.
        line.erase(line.find_last_not_of(' ') + 1);
        text.push_back(line);
    }
    return text;
}

TEST_F(Terminal, ResizeAsksForRepaintAndSmallShowsTheNoticeFittedToIt)
{
    struct case_ {
        int columns, rows;
        std::vector<std::string> shown; // the notice's screen; empty: the page fits
    };
    const case_ cases[] = {
        {70,
         20,
         {"",
          "",
          "",
          "",
          "",
          "",
          "",
          "",
          "",
          "terminal is 70 x 20; TESSELINE needs 80 x 20 and shows all at 80 x 25:",
          "                          enlarge the window",
          "",
          "",
          "",
          "",
          "",
          "",
          "",
          "",
          ""}},
        {40,
         10,
         {"", "", "", "  terminal is 40 x 10; TESSELINE needs",
          "   80 x 20 and shows all at 80 x 25:", "           enlarge the window", "", "", "", ""}},
        {10, 4, {" terminal", "is 10 x 4;", "TESSELINE", "  needs"}},
        {80,
         19,
         {"", "", "", "", "", "", "", "",
          " terminal is 80 x 19; TESSELINE needs 80 x 20 and shows all at 80 x 25: enlarge",
          "                                   the window", "", "", "", "", "", "", "", "", ""}},
        {80, 20, {}},
        {120, 40, {}},
    };
    pty_child child([] {
        open_or_fail();
        say("ready");
        for (;;) {
            const int key = terminal_read_key();
            if (key != key_repaint)
                return 0;
            if (terminal_needs_repaint())
                say(terminal_fits() ? "fits" : "notice " + terminal_notice_bytes());
        }
    });
    ASSERT_TRUE(child.read_until("<ready>"));
    for (const case_& k : cases) {
        SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows));
        const std::size_t from = child.output.size();
        child.resize(k.columns, k.rows);
        if (k.shown.empty()) {
            EXPECT_TRUE(child.read_until("<fits>", 3000, from));
            continue;
        }
        ASSERT_TRUE(child.read_until("<notice ", 3000, from));
        const std::size_t at = child.output.find("<notice ", from) + 8;
        ASSERT_TRUE(child.read_until(">", 3000, at));
        testing::terminal_model term(k.columns, k.rows);
        term.feed(child.output.substr(at, child.output.find('>', at) - at));
        EXPECT_EQ(term.errors, "");
        EXPECT_FALSE(term.cursor_visible);
        EXPECT_EQ(screen_text(term), k.shown);
    }
    child.type("q");
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

struct ending_case {
    const char* what;
    int signal;        // sent to the child, or 0
    std::string typed; // typed at the terminal, or empty
    // 128 plus the signal's number: SIGTERM is 15 and gives 143, SIGHUP is 1 and gives 129, SIGINT
    // is 2 and gives 130.
    int status;
};

TEST_F(Terminal, SignalsEndWithTheTerminalRestored)
{
    const ending_case cases[] = {
        {"SIGTERM", SIGTERM, "", 143},
        {"SIGHUP", SIGHUP, "", 129},
        {"SIGINT", SIGINT, "", 130},
        {"Ctrl-C typed", 0, "\x03", 130},
    };
    for (const ending_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The return type is spelled out because the endless loop has no return statement, and the
        // lambda would otherwise be taken to return void.
        pty_child child([]() -> int {
            open_or_fail();
            say("animating");
            // Busy the way an animation is: writing pictures, never reading keys.
            for (;;) {
                // Each write ends inside an escape sequence, so wherever the signal falls between
                // two writes the terminal is still waiting for the rest. The restore has to send
                // the cancel byte 18 (hex) first, or its own bytes could be swallowed by that
                // sequence.
                terminal_write("\x1b[1;1Hframe\x1b[3");
                ::usleep(1000);
            }
        });
        ASSERT_TRUE(child.read_until("<animating>"));
        // The ending must come in the middle of the animation, after a picture.
        ASSERT_TRUE(child.read_until("frame"));
        if (c.signal)
            ::kill(child.pid, c.signal);
        else
            child.type(c.typed);
        const int status = child.finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::size_t last_frame = child.output.rfind("frame");
        ASSERT_NE(last_frame, std::string::npos);
        // Cut from the last picture on, so the cancel and leave_screen are looked for after the
        // program's final write and not in what went before.
        const std::string tail = child.output.substr(last_frame);
        EXPECT_NE(tail.find("\x18"), std::string::npos) << "a broken-off sequence is cancelled";
        EXPECT_NE(tail.find(leave_screen), std::string::npos);
        EXPECT_NE(child.mode().c_lflag & ECHO, 0u);
        EXPECT_EQ(child.errors, "") << "no message";
    }
}

TEST_F(Terminal, EverySignalThatEndsTheProgramRestoresFirst)
{
    // Unlike the signals of the previous test, which end in an ordinary exit with 128 plus the
    // number, these must restore the terminal and then still kill the process by the signal
    // itself.
    for (const int number : {SIGABRT, SIGPIPE, SIGXFSZ, SIGUSR1, SIGALRM, SIGXCPU, SIGRTMIN}) {
        SCOPED_TRACE(strsignal(number));
        pty_child child([]() -> int {
            open_or_fail();
            say("open");
            // pause() returns after a handler has run, so the loop keeps the child from exiting by
            // itself with a status that would hide the signal.
            for (;;)
                ::pause();
        });
        ASSERT_TRUE(child.read_until("<open>"));
        ::kill(child.pid, number);
        const int status = child.finish();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), number) << "the default action, after the restore";
        // Searched from "<open>" onwards, so the match has to come after the terminal was in use.
        EXPECT_NE(child.output.find(leave_screen, child.output.find("<open>")), std::string::npos);
        EXPECT_NE(child.mode().c_lflag & ECHO, 0u);
    }
}

// volatile sig_atomic_t is the type a handler may write and the main flow may read. The child sets
// its own copy; the one in the test process stays 0.
volatile std::sig_atomic_t own_handler_ran = 0;

TEST_F(Terminal, AProgramsOwnHandlerIsLeftToIt)
{
    pty_child child([]() -> int {
        ::signal(SIGUSR1, [](int) { own_handler_ran = 1; });
        open_or_fail();
        say("open");
        while (!own_handler_ran)
            ::pause();
        say("handled");
        terminal_close();
        struct sigaction now {};
        ::sigaction(SIGUSR1, nullptr, &now);
        return now.sa_handler == SIG_DFL ? 5 : 0;
    });
    ASSERT_TRUE(child.read_until("<open>"));
    ::kill(child.pid, SIGUSR1);
    ASSERT_TRUE(child.read_until("<handled>"));
    EXPECT_EQ(child.output.find(leave_screen, child.output.find("<open>")), child.output.rfind(leave_screen))
        << "restored once, at the close";
    const int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A suspend (Ctrl-Z), and the stops a program in the background is given for
// reading the terminal or setting its modes (after the shell's bg), put the
// terminal back; the resume takes it again and repaints.
TEST_F(Terminal, StopsRestoreAndResumeReentersWithRepaint)
{
    for (const int number : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(strsignal(number));
        pty_child child(
            [] {
                open_or_fail();
                say_job();
                return repaint_until_key();
            },
            80, 25, true, true);
        std::size_t at = 0;
        const pid_t job = child.read_job(at);
        ASSERT_GT(job, 0);
        ::kill(job, number);
        ASSERT_TRUE(child.wait_until_stopped(job)) << "the job did not stop";
        EXPECT_TRUE(child.read_until(leave_screen, 1000, at));
        EXPECT_NE(child.mode().c_lflag & ECHO, 0u) << "the shell gets a cooked terminal back";
        const std::size_t stopped_at = child.output.size();
        ::kill(job, SIGCONT);
        EXPECT_TRUE(child.read_until(enter_screen, 3000, stopped_at));
        EXPECT_TRUE(child.read_until("<repaint>", 3000, stopped_at));
        EXPECT_EQ(child.mode().c_lflag & ECHO, 0u);
        child.type("q");
        EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    }
}

// As make runs a command: in the terminal's foreground group, which make
// leads.  The program is forked and waited for; then what the one waiting
// saw is said on the terminal: how the program ended, and whether the
// foreground came back to the group.
int under_make(const std::function<int()>& program)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(program());
    int status = 0;
    while (::waitpid(child, &status, 0) != child) {
    }
    const int fd = ::open("/dev/tty", O_RDWR);
    const std::string line = "<program " +
                             std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) +
                             (::tcgetpgrp(fd) == ::getpgrp() ? " foreground back>" : " foreground lost>");
    return write_all(fd, line.data(), line.size()) ? 0 : 1;
}

// Under make, Ctrl-Z stops make's whole job (the shell sees its job stopped)
// and its continuing brings the program back; Ctrl-C ends the program alone.
TEST_F(Terminal, UnderMakeCtrlCEndsTheProgramAloneAndCtrlZStopsTheJob)
{
    pty_child child(
        [] {
            return under_make([] {
                open_or_fail();
                say("make " + std::to_string(::getppid()));
                say_job();
                return repaint_until_key();
            });
        },
        80, 25, true, true);
    std::size_t at = 0;
    const pid_t program = child.read_job(at);
    ASSERT_GT(program, 0);
    const pid_t make = std::atoi(child.output.c_str() + child.output.find("<make ") + 6);
    ASSERT_GT(make, 0);
    EXPECT_EQ(::getpgid(program), program) << "the program is in a group of its own";
    child.type("\x1a");
    EXPECT_TRUE(child.wait_until_stopped(program));
    EXPECT_TRUE(child.wait_until_stopped(make)) << "make's job stops with the program";
    EXPECT_TRUE(child.read_until(leave_screen, 1000, at));
    EXPECT_EQ(::getpgid(program), make) << "stopped in the group it came from";
    const std::size_t stopped_at = child.output.size();
    ::kill(-make, SIGCONT); // the shell's fg
    EXPECT_TRUE(child.read_until("<repaint>", 3000, stopped_at));
    EXPECT_EQ(::getpgid(program), program);
    child.type("\x03");
    EXPECT_TRUE(child.read_until("<program 130 foreground back>", 3000, stopped_at)) << child.output.substr(stopped_at);
    const int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "make was not interrupted";
}

TEST_F(Terminal, SuspendThatCannotStopComesBackAtOnce)
{
    // With no parent in its session the group is orphaned: the stop is
    // refused, and the terminal must not be left cooked.
    pty_child child([] {
        open_or_fail();
        say("ready");
        return repaint_until_key();
    });
    ASSERT_TRUE(child.read_until("<ready>"));
    const std::size_t at = child.output.size();
    ::kill(child.pid, SIGTSTP);
    EXPECT_TRUE(child.read_until("<repaint>", 3000, at));
    EXPECT_EQ(child.mode().c_lflag & ECHO, 0u);
    child.type("q");
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

TEST_F(Terminal, HangupWhileHupIgnoredIsEndOfInputAndWritesFail)
{
    pty_child child([] {
        ::signal(SIGHUP, SIG_IGN);
        open_or_fail();
        say("open");
        // A hangup also brings SIGCONT, which asks for a repaint first.
        if (next_key() != key_end_of_input)
            return 8;
        return terminal_write("picture") ? 9 : 7; // the terminal is gone: writes fail
    });
    ASSERT_TRUE(child.read_until("<open>"));
    ::close(child.master);
    child.master = -1;
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    child.pid = -1;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST_F(Terminal, TooSmallHoldsTheProgramAndItsClockAndDropsTheKeys)
{
    pty_child child(
        [] {
            host_options options;
            options.speed = host_speed::fast;
            if (host_start(options) != 0)
                return 90;
            host_guard guard;
            locate(1, 1);
            tesseline::printf("the page");
            const int key = read_key();
            say("key " + std::to_string(key) + " at " + std::to_string(host_adapter_seconds()));
            return 0;
        },
        60, 20);
    const long long started = now_ms();
    ASSERT_TRUE(child.read_until("terminal is 60 x 20; TESSELINE needs 80 x 20 and shows all"));
    EXPECT_EQ(child.output.find("the page"), std::string::npos);
    child.type("z");
    ::usleep(1000 * 1000);
    const std::size_t grown = child.output.size();
    child.resize(80, 25);
    ASSERT_TRUE(child.read_until("the page", 3000, grown));
    child.type("q");
    ASSERT_TRUE(child.read_until("<key 113 at ", 3000, grown)) << "the z typed while too small is dropped";
    const double adapter = std::atof(child.output.c_str() + child.output.find("<key 113 at ") + 12);
    const double wall = static_cast<double>(now_ms() - started) / 1000;
    EXPECT_LT(adapter, wall - 0.7) << "the adapter's clock went on while the program was held";
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

// A key typed just before the terminal grows is dropped too, even when the
// program sees the key and the new size at one wake (held still meanwhile);
// Ctrl-C typed then still ends it.
TEST_F(Terminal, KeysTypedJustBeforeTheTerminalGrowsAreDropped)
{
    for (const bool interrupt : {false, true}) {
        SCOPED_TRACE(interrupt ? "Ctrl-C" : "z");
        pty_child child(
            [] {
                if (host_start(host_options{}) != 0)
                    return 90;
                host_guard guard;
                locate(1, 1);
                tesseline::printf("the page");
                say("key " + std::to_string(read_key()));
                return 0;
            },
            60, 20);
        ASSERT_TRUE(child.read_until("enlarge the"));
        // SIGSTOP can't be caught or ignored, and the waitpid() with WUNTRACED returns once the
        // child has really stopped, so the key and the new size are both waiting when it goes on.
        ASSERT_EQ(::kill(child.pid, SIGSTOP), 0);
        int stopped = 0;
        ASSERT_EQ(::waitpid(child.pid, &stopped, WUNTRACED), child.pid);
        ASSERT_TRUE(WIFSTOPPED(stopped));
        child.type(interrupt ? "\x03" : "z");
        child.resize(80, 25);
        const std::size_t grown = child.output.size();
        ASSERT_EQ(::kill(child.pid, SIGCONT), 0);
        if (interrupt) {
            const int status = child.finish();
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 130);
            // The child has already ended in this case, so there is no page or key to wait for.
            continue;
        }
        // The q is typed after the page has appeared; sent earlier, it could be dropped along with
        // the z.
        ASSERT_TRUE(child.read_until("the page", 3000, grown));
        child.type("q");
        EXPECT_TRUE(child.read_until("<key 113>", 3000, grown)) << child.output.substr(grown);
        EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    }
}

// A program that takes Ctrl-C as a key is not ended by one typed while the
// notice is up: it is dropped there as every key is, and read once the page
// shows.
TEST_F(Terminal, CtrlCAsAKeyTypedWhileTooSmallEndsNothing)
{
    pty_child child(
        [] {
            host_options options;
            options.ctrl_c_as_key = true;
            if (host_start(options) != 0)
                return 90;
            host_guard guard;
            locate(1, 1);
            tesseline::printf("the page");
            for (int key = 0; key != 'q';)
                say("key " + std::to_string(key = read_key()));
            return 0;
        },
        60, 20);
    ASSERT_TRUE(child.read_until("enlarge the"));
    EXPECT_EQ(child.mode().c_cc[VINTR], _POSIX_VDISABLE) << "Ctrl-C comes as a byte";
    child.type("\x03");
    ::usleep(200 * 1000);
    const std::size_t grown = child.output.size();
    child.resize(80, 25);
    ASSERT_TRUE(child.read_until("the page", 3000, grown));
    child.type("\x03q");
    EXPECT_TRUE(child.read_until("<key 3><key 113>", 3000, grown)) << child.output.substr(grown);
    const int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(child.output.substr(grown).find("<key 3><key 3>"), std::string::npos);
}

// A message that comes while the terminal is ours is held until it is given
// back: written to the terminal on the alternate screen it would be lost.
TEST_F(Terminal, AMessageWhileTheTerminalIsOursComesAfterTheRestore)
{
    pty_child child([] {
        const int tty = ::open("/dev/tty", O_RDWR);
        ::dup2(tty, 2);
        host_options options;
        options.program_name = "prog";
        options.speed = host_speed::instant;
        options.has_key_script = true;
        options.key_script = "a";
        if (host_start(options) != 0)
            return 90;
        read_key();
        read_key();
        return 91;
    });
    const int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::size_t left = child.output.rfind(leave_screen);
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(child.output.find("prog: key script exhausted at key read 2", left), std::string::npos)
        << child.output.substr(left);
}

// The host's looks and timed reads on the keyboard: a look that sees a key
// leaves it for the read; a timed read gives up, or takes a key typed meanwhile.
TEST_F(Terminal, HostLooksForKeysAndReadsWithinATime)
{
    pty_child child([] {
        host_options options;
        options.speed = host_speed::instant;
        if (host_start(options) != 0)
            return 90;
        host_guard guard;
        say("ready");
        // Looks about once a millisecond and gives up with status 91 after some 5000 looks, so a
        // key that is not noticed fails the test instead of hanging it.
        for (int looks = 0; !key_waiting(); ++looks) {
            if (looks > 5000)
                return 91;
            ::usleep(1000);
        }
        say(std::string("got ") + static_cast<char>(read_key()));
        say(read_key_within(50) < 0 ? "none" : "unexpected");
        say(std::string("then ") + static_cast<char>(read_key_within(5000)));
        return 0;
    });
    ASSERT_TRUE(child.read_until("<ready>"));
    child.type("x");
    ASSERT_TRUE(child.read_until("<got x>"));
    ASSERT_TRUE(child.read_until("<none>"));
    child.type("y");
    ASSERT_TRUE(child.read_until("<then y>"));
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

} // namespace
} // namespace tesseline
