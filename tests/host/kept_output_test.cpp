// tests/host/kept_output_test.cpp -- on a pseudo-terminal: what a program writes
// to standard output and standard error while the host owns the terminal comes
// after the run, in order, however the run ends, and never into the picture
// (what came before a suspend shows at the suspend); output sent elsewhere is
// left alone; output that cannot be kept is lost with a word; Ctrl-C taken as a
// key.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdio_ext.h>

#include <gtest/gtest.h>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "sys/sys.h"
#include "tests/host/pty_child.h"

namespace tesseline {
namespace {

struct KeptOutput : Terminal {};

enum class ending { stop, exit_call, uncaught, abort_call, interrupt };

struct ending_case {
    const char* what;
    ending how;
    int exit_status; // how it exits,
    int signal;      // or the signal that ends it (0: none)
    bool flushed;    // whether stdio's buffer was flushed on the way
};

// A throw that no one catches: out through a function that may not throw.
void throw_boom() { throw std::runtime_error("boom"); }
void call_without_throwing(void (*f)()) noexcept { f(); }

const std::string big_block(65536, 'b');

// In the child: standard output and standard error are the terminal, as in a
// shell; the host starts, the program writes to both, then ends as told.
int noisy_program(ending how)
{
    const int tty = ::open("/dev/tty", O_RDWR);
    ::dup2(tty, 1);
    ::dup2(tty, 2);
    ::close(tty);
    // Nothing of the test's own standard output comes along.  Its buffer is
    // in use already, as the test's own: fully buffered, so what printf
    // writes comes only when stdio is flushed.
    __fpurge(stdout);
    host_options options;
    options.speed = host_speed::instant;
    if (host_start(options) != 0)
        return 99;
    std::printf("out-one\n");
    std::fputs("err-two\n", stderr);
    write_all(1, big_block.data(), big_block.size());
    write_all(2, "raw-three\n", 10);
    say("running");
    switch (how) {
    case ending::stop: host_stop(); return 0;
    case ending::exit_call: std::exit(3);
    case ending::uncaught: call_without_throwing(throw_boom); return 97;
    case ending::abort_call: std::abort();
    case ending::interrupt: read_key(); return 96;
    }
    return 98;
}

TEST_F(KeptOutput, ComesAfterTheRunInOrderHoweverItEnds)
{
    const ending_case cases[] = {
        {"host_stop", ending::stop, 0, 0, true},
        {"exit(3)", ending::exit_call, 3, 0, true},
        {"uncaught exception", ending::uncaught, -1, SIGABRT, true},
        {"abort()", ending::abort_call, -1, SIGABRT, false},
        {"SIGINT at a key wait", ending::interrupt, 130, 0, true},
    };
    for (const ending_case& c : cases) {
        SCOPED_TRACE(c.what);
        pty_child child([&c] { return noisy_program(c.how); });
        ASSERT_TRUE(child.read_until("<running>"));
        if (c.how == ending::interrupt) {
            // The key wait's picture comes after stdio is flushed.
            ASSERT_TRUE(child.read_until("\x1b", 3000, child.output.find("<running>")));
            ::kill(child.pid, SIGINT);
        }
        const int status = child.finish();
        if (c.signal) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), c.exit_status);
        }
        const std::string& out = child.output;
        const std::size_t left = out.rfind(leave_screen);
        ASSERT_NE(left, std::string::npos);
        // In the order it reached the descriptors: stdio's only when flushed.
        std::vector<std::string> texts = {"err-two", big_block, "raw-three"};
        if (c.flushed)
            texts.push_back("out-one");
        if (c.how == ending::uncaught)
            texts.push_back("what():  boom");
        std::size_t at = left;
        for (const std::string& text : texts) {
            const std::size_t found = out.find(text, at);
            EXPECT_NE(found, std::string::npos) << text.substr(0, 13) << " is missing or out of order";
            EXPECT_EQ(out.find(text), found) << text.substr(0, 13) << " reached the picture";
            if (found != std::string::npos)
                at = found + text.size();
        }
        if (!c.flushed) {
            EXPECT_EQ(out.find("out-one"), std::string::npos);
        }
        EXPECT_EQ(child.errors, "");
    }
}

TEST_F(KeptOutput, ASuspendShowsWhatWasKeptSoFarAndNothingTwice)
{
    pty_child child(
        [] {
            const int tty = ::open("/dev/tty", O_RDWR);
            ::dup2(tty, 1);
            ::dup2(tty, 2);
            ::close(tty);
            host_options options;
            options.speed = host_speed::instant;
            if (host_start(options) != 0)
                return 99;
            write_all(1, "before-stop\n", 12);
            say_job();
            read_key(); // suspended and resumed meanwhile
            write_all(2, "after-resume\n", 13);
            host_stop();
            return 0;
        },
        80, 25, true, true);
    std::size_t at = 0;
    const pid_t job = child.suspend_job(at);
    ASSERT_GT(job, 0) << "the job did not stop";
    ASSERT_TRUE(child.read_until("before-stop", 3000, at)) << "nothing shown at the suspend";
    const std::size_t shown = child.output.find("before-stop", at);
    EXPECT_NE(child.output.find(leave_screen, at), std::string::npos);
    EXPECT_LT(child.output.find(leave_screen, at), shown) << "shown before the screen was given back";
    ::kill(job, SIGCONT);
    EXPECT_TRUE(child.read_until(enter_screen, 3000, shown));
    child.type("q");
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    const std::string& out = child.output;
    EXPECT_EQ(out.find("before-stop"), shown) << "it reached the picture";
    EXPECT_EQ(out.find("before-stop", shown + 1), std::string::npos) << "given back twice";
    const std::size_t rest = out.find("after-resume");
    ASSERT_NE(rest, std::string::npos);
    EXPECT_GT(rest, out.rfind(leave_screen));
}

TEST_F(KeptOutput, OutputSentElsewhereGoesThereAtOnce)
{
    pty_child child([] {
        ::dup2(2, 1); // both to the test's pipe, not the terminal
        host_options options;
        options.speed = host_speed::instant;
        if (host_start(options) != 0)
            return 99;
        write_all(1, "to-the-pipe\n", 12);
        std::fputs("also-there\n", stderr);
        say("written");
        read_key();
        return 0;
    });
    ASSERT_TRUE(child.read_until("<written>"));
    // Read from the pipe while the program still runs.
    std::string piped;
    char buffer[64];
    for (int tries = 0; tries < 100 && piped.find("also-there\n") == std::string::npos; ++tries) {
        pollfd p = {child.error_pipe, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            const ssize_t n = ::read(child.error_pipe, buffer, sizeof buffer);
            if (n > 0)
                piped.append(buffer, static_cast<std::size_t>(n));
        }
    }
    EXPECT_EQ(piped, "to-the-pipe\nalso-there\n");
    child.type("q");
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    EXPECT_EQ(child.output.find("to-the-pipe"), std::string::npos);
}

// Where the temporary folder fails the output is kept in memory; where
// nothing can keep it, or the file's file system is full, it is lost, never
// shown in the picture, and a line at the end says so.
TEST_F(KeptOutput, WhereItCannotBeKeptItIsLostWithAWordAndNeverInThePicture)
{
    struct keeping_case {
        const char* what;
        const char* variable;
        const char* value;
        bool given_back;
        const char* line; // the last line on standard error (without its end), or nullptr
    };
    const keeping_case cases[] = {
        {"TMPDIR names no folder: kept in memory", "TMPDIR", "/nonexistent/folder", true, nullptr},
        {"the file system is full", "TESSELINE_TEST_KEPT_FILE", "/dev/full", false,
         "prog: some of the program's output was lost: the file system of /dev/full is full"},
        {"no file can be made", "TESSELINE_TEST_KEPT_FILE", "/nonexistent/file", false,
         "prog: the program's output while the terminal was ours was lost: no file to keep it could be made "
         "in /nonexistent/file: No such file or directory"},
    };
    for (const keeping_case& c : cases) {
        SCOPED_TRACE(c.what);
        pty_child child([&c] {
            const int tty = ::open("/dev/tty", O_RDWR);
            ::dup2(tty, 1);
            ::dup2(tty, 2);
            ::close(tty);
            ::setenv(c.variable, c.value, 1);
            host_options options;
            options.program_name = "prog";
            options.speed = host_speed::instant;
            if (host_start(options) != 0)
                return 99;
            write_all(1, "kept-out\n", 9);
            write_all(2, "kept-err\n", 9);
            say("running");
            host_stop();
            return 0;
        });
        ASSERT_TRUE(child.read_until("<running>"));
        EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
        const std::string& out = child.output;
        const std::size_t left = out.rfind(leave_screen);
        ASSERT_NE(left, std::string::npos);
        for (const char* text : {"kept-out", "kept-err"}) {
            const std::size_t found = out.find(text);
            EXPECT_EQ(found != std::string::npos, c.given_back) << text;
            if (found != std::string::npos) {
                EXPECT_GT(found, left) << text << " reached the picture";
            }
        }
        if (c.line) {
            // The terminal is cooked again: the line ends as \r\n.
            const std::string line = std::string(c.line) + "\r\n";
            EXPECT_TRUE(out.size() >= line.size() && out.compare(out.size() - line.size(), line.size(), line) == 0)
                << out.substr(left);
        } else {
            EXPECT_EQ(out.find("prog:"), std::string::npos) << out.substr(left);
        }
    }
}

TEST_F(KeptOutput, CtrlCAsAKeyWhenAsked)
{
    pty_child child([] {
        host_options options;
        options.ctrl_c_as_key = true;
        return say_every_key(options);
    });
    ASSERT_TRUE(child.read_until("<ready>"));
    EXPECT_EQ(child.mode().c_cc[VINTR], _POSIX_VDISABLE);
    child.type("\x03"
               "a");
    EXPECT_TRUE(child.read_until("<3><97>"));
    // A SIGINT from elsewhere still ends it.
    ::kill(child.pid, SIGINT);
    const int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_NE(child.mode().c_cc[VINTR], _POSIX_VDISABLE);
}

} // namespace
} // namespace tesseline
