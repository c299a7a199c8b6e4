// tests/host/fork_pty_test.cpp -- on a pseudo-terminal: what a forked child of a
// program that holds the terminal may and may not do to it (it puts nothing
// back, its output goes where the program's did), and a program started with a
// standard descriptor closed.
// SPDX-License-Identifier: MIT

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "tests/host/pty_child.h"

namespace tesseline {
namespace {

struct Fork : Terminal {};

// In the child: descriptors 1 and 2 are the terminal, as in a shell.
void output_to_terminal()
{
    const int tty = ::open("/dev/tty", O_RDWR);
    ::dup2(tty, 1);
    ::dup2(tty, 2);
    ::close(tty);
}

std::string how_it_ended(int status)
{
    return WIFSIGNALED(status) ? "signalled " + std::to_string(WTERMSIG(status))
                               : "exited " + std::to_string(WEXITSTATUS(status));
}

// A worker forked while the picture is up, ended by a signal or by exit():
// the program's terminal stays raw and on the alternate screen, and its next
// key comes without an Enter.
TEST_F(Fork, AWorkerThatEndsLeavesTheTerminalToTheProgram)
{
    struct worker_case {
        const char* what;
        bool signalled; // sent SIGTERM by the test; else it calls exit(4) at once
        const char* ended;
    };
    const worker_case cases[] = {
        {"SIGTERM", true, "<worker signalled 15>"},
        {"exit(4)", false, "<worker exited 4>"},
    };
    for (const worker_case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool signalled = c.signalled;
        pty_child child([signalled] {
            if (host_start(host_options{}) != 0)
                return 90;
            const pid_t worker = ::fork();
            if (worker == 0) {
                if (!signalled)
                    std::exit(4);
                for (;;)
                    ::pause();
            }
            say("worker " + std::to_string(worker));
            int status = 0;
            while (::waitpid(worker, &status, 0) != worker) {
            }
            say("worker " + how_it_ended(status));
            say("key " + std::to_string(read_key()));
            host_stop();
            return 0;
        });
        std::size_t at = 0;
        ASSERT_TRUE(child.read_until("<worker "));
        at = child.output.find("<worker ");
        ASSERT_TRUE(child.read_until(">", 3000, at));
        if (c.signalled)
            ::kill(std::atoi(child.output.c_str() + at + 8), SIGTERM);
        ASSERT_TRUE(child.read_until(c.ended, 3000, at));
        EXPECT_EQ(child.output.find(leave_screen, at), std::string::npos) << "the worker put the terminal back";
        EXPECT_EQ(child.mode().c_lflag & (ECHO | ICANON), 0u) << "the worker left the terminal cooked";
        child.type("q");
        EXPECT_TRUE(child.read_until("<key 113>", 3000, at));
        const int status = child.finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A helper forked while the terminal is the program's, still there after the
// program has given it back: what it writes then reaches the terminal, and a
// signal that ends it later clears nothing.
TEST_F(Fork, AHelperThatOutlivesTheTerminalWritesWhereTheProgramsOutputWent)
{
    pty_child child([] {
        output_to_terminal();
        if (host_start(host_options{}) != 0)
            return 90;
        int go[2];
        if (::pipe(go) != 0)
            return 91;
        const pid_t helper = ::fork();
        if (helper == 0) {
            ::close(go[1]);
            char byte;
            while (::read(go[0], &byte, 1) > 0) {
            }
            write_all(1, "helper-late\n", 12);
            for (;;)
                ::pause();
        }
        ::close(go[0]);
        say("helper " + std::to_string(helper));
        host_stop();
        write_all(1, "<stopped>", 9);
        ::close(go[1]); // the helper goes on now
        int status = 0;
        while (::waitpid(helper, &status, 0) != helper) {
        }
        const std::string ended = "<helper " + how_it_ended(status) + ">";
        write_all(1, ended.data(), ended.size());
        return 0;
    });
    ASSERT_TRUE(child.read_until("<helper "));
    const std::size_t at = child.output.find("<helper ");
    ASSERT_TRUE(child.read_until(">", 3000, at));
    const pid_t helper = std::atoi(child.output.c_str() + at + 8);
    ASSERT_TRUE(child.read_until("<stopped>", 3000, at));
    const std::size_t stopped = child.output.find("<stopped>", at);
    EXPECT_TRUE(child.read_until("helper-late", 3000, stopped)) << "the helper's output was lost";
    ::kill(helper, SIGTERM);
    EXPECT_TRUE(child.read_until("<helper signalled 15>", 3000, stopped));
    EXPECT_EQ(child.output.find("\x1b[", stopped), std::string::npos)
        << "the helper wrote to the terminal: " << child.output.substr(stopped);
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

// A command run with system() is no fork of the host's: its output is kept
// with the program's and comes after the run.
TEST_F(Fork, ACommandRunBySystemIsKeptWithTheProgramsOutput)
{
    pty_child child([] {
        output_to_terminal();
        if (host_start(host_options{}) != 0)
            return 90;
        const int status = std::system("echo from-system");
        say("ran");
        host_stop();
        return status == 0 ? 0 : 91;
    });
    ASSERT_TRUE(child.read_until("<ran>"));
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    const std::size_t left = child.output.rfind(leave_screen);
    ASSERT_NE(left, std::string::npos);
    const std::size_t found = child.output.find("from-system");
    ASSERT_NE(found, std::string::npos) << "the command's output was lost";
    EXPECT_GT(found, left) << "it reached the picture";
}

// Started with 0, 1 or 2 closed (prog >&-): the program runs and reads its
// keys; the closed descriptor is /dev/null, so what it writes there reaches
// neither the picture nor a file of the host's.
TEST_F(Fork, AStandardDescriptorClosedAtTheStartIsNullAndTheRunGoesOn)
{
    for (const int closed : {0, 1, 2}) {
        SCOPED_TRACE("descriptor " + std::to_string(closed));
        pty_child child([closed] {
            output_to_terminal();
            ::close(closed);
            host_options options;
            options.speed = host_speed::instant;
            if (host_start(options) != 0)
                return 90;
            struct stat was {
            }, null{};
            if (::fstat(closed, &was) != 0 || ::stat("/dev/null", &null) != 0 || was.st_rdev != null.st_rdev)
                return 91;
            write_all(closed, "to-the-closed-one", 17);
            say("ready");
            say("key " + std::to_string(read_key()));
            host_stop();
            return 0;
        });
        ASSERT_TRUE(child.read_until("<ready>"));
        child.type("x");
        EXPECT_TRUE(child.read_until("<key 120>"));
        const int status = child.finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << child.output;
        EXPECT_EQ(child.output.find("to-the-closed-one"), std::string::npos);
    }
}

} // namespace
} // namespace tesseline
