// tests/host/pty_child.h -- a child process on a pseudo-terminal of its own,
// for the tests that play the terminal at the other end: what it sends, what
// is typed to it, its modes, its standard error and how it ended.
// SPDX-License-Identifier: MIT
#pragma once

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
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "host/host.h"

namespace tesseline {
namespace {

// A program's name and arguments as main and execv take them: argv ends in
// a null, argc counts the rest.
struct command_line {
    std::vector<std::string> words;
    std::vector<char*> argv;
    int argc;
    command_line(const std::string& program, const std::vector<std::string>& args) : words{program}
    {
        words.insert(words.end(), args.begin(), args.end());
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        argc = static_cast<int>(words.size());
    }
    command_line(const command_line&) = delete;
    command_line& operator=(const command_line&) = delete;
};

const std::string enter_screen = "\x1b[?1049h";
const std::string leave_screen = "\x1b[?1049l";

long long now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The process state letter from /proc (T when stopped), or 0.
char process_state(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return 0;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    const char* close_paren = read ? std::strrchr(line, ')') : nullptr;
    return close_paren && close_paren[1] == ' ' ? close_paren[2] : 0;
}

// A child on its own pty.  body runs in the child, which then ends with
// body's result as its exit status.
struct pty_child {
    int master = -1;
    pid_t pid = -1;
    int error_pipe = -1; // the child's standard error
    std::string output;  // everything the child sent to the terminal so far
    std::string errors;
    termios initial_mode{}; // the terminal's modes before the child could change them

    // as_job: body runs as a shell runs a job, in a process group of its own in
    // the terminal's foreground, under a session leader that waits for it (a
    // group with no parent in its session is never stopped by SIGTSTP).
    pty_child(const std::function<int()>& body, int cols = 80, int rows = 25, bool with_tty = true, bool as_job = false)
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        resize(cols, rows);
        const std::string slave = ::ptsname(master);
        int err[2];
        if (::pipe(err) != 0)
            return;
        // Read now: once forked, the child may have put the terminal in raw mode.
        ::tcgetattr(master, &initial_mode);
        pid = ::fork();
        if (pid == 0) {
            ::close(master);
            ::close(err[0]);
            ::dup2(err[1], 2);
            ::setsid(); // no controlling terminal until the pty is opened
            // The other end plays a terminal that takes control sequences: a
            // test run from a dumb one (an editor's compile buffer) is not
            // refused for it.  A test of the dumb one says so in its body.
            if (const char* term = std::getenv("TERM"); term && std::strcmp(term, "dumb") == 0)
                ::setenv("TERM", "xterm", 1);
            if (with_tty) {
                const int fd = ::open(slave.c_str(), O_RDWR); // becomes the controlling terminal
                if (fd < 0)
                    ::_exit(99);
                if (as_job) {
                    const pid_t job = ::fork();
                    if (job == 0) {
                        ::setpgid(0, 0);
                        while (::tcgetpgrp(fd) != ::getpid())
                            ::usleep(1000);
                        ::_exit(body());
                    }
                    ::setpgid(job, job);
                    ::tcsetpgrp(fd, job);
                    int status = 0;
                    while (::waitpid(job, &status, 0) != job) {
                    }
                    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
                }
            }
            ::_exit(body());
        }
        ::close(err[1]);
        error_pipe = err[0];
    }

    ~pty_child()
    {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            ::close(master);
        if (error_pipe >= 0)
            ::close(error_pipe);
    }

    // Read what comes for up to ms milliseconds, or until text has come.
    bool read_until(const std::string& text, int ms = 3000, std::size_t from = 0)
    {
        const long long give_up = now_ms() + ms;
        while (output.find(text, from) == std::string::npos) {
            const long long left = give_up - now_ms();
            if (left <= 0)
                return false;
            pollfd p = {master, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                return output.find(text, from) != std::string::npos; // the child has gone
            output.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // The terminal takes a new size (the child is told by SIGWINCH).
    void resize(int cols, int rows)
    {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(cols);
        size.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master, TIOCSWINSZ, &size);
    }

    void type(const std::string& bytes)
    {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Wait for the child to end, reading its output meanwhile (it may be
    // blocked writing).  Returns the wait status, or -1 after the time limit.
    int finish(int ms = 5000)
    {
        const long long give_up = now_ms() + ms;
        int status = 0;
        while (now_ms() < give_up) {
            read_until("\x01never", 20, output.size());
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                read_until("\x01never", 50, output.size());
                pid = -1;
                char buffer[4096];
                ssize_t n;
                while ((n = ::read(error_pipe, buffer, sizeof buffer)) > 0)
                    errors.append(buffer, static_cast<std::size_t>(n));
                return status;
            }
        }
        return -1;
    }

    // Waits for the "<job PID>" that say_job() sends: PID, or -1 when none
    // came.  at is where it stands in output.
    pid_t read_job(std::size_t& at)
    {
        if (!read_until("<job "))
            return -1;
        at = output.find("<job ");
        if (!read_until(">", 3000, at))
            return -1;
        return static_cast<pid_t>(std::atoi(output.c_str() + at + 5));
    }

    // The job that say_job() names, sent SIGTSTP and seen stopped: its pid,
    // or -1 when it never said it or did not stop.  at is as for read_job.
    pid_t suspend_job(std::size_t& at)
    {
        const pid_t job = read_job(at);
        if (job <= 0)
            return -1;
        ::kill(job, SIGTSTP);
        return wait_until_stopped(job) ? job : -1;
    }

    // Reads what comes while waiting for job (the child, or its job) to stop.
    bool wait_until_stopped(pid_t job, int ms = 3000)
    {
        const long long give_up = now_ms() + ms;
        while (process_state(job) != 'T' && now_ms() < give_up)
            read_until("\x01never", 20, output.size());
        return process_state(job) == 'T';
    }

    termios mode() const
    {
        termios t{};
        ::tcgetattr(master, &t); // a pty's master shows its terminal's modes
        return t;
    }
};

// Every test needs pseudo-terminals; a system without them skips the lot.
struct Terminal : ::testing::Test {
    void SetUp() override
    {
        const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (fd < 0)
            GTEST_SKIP() << "no pseudo-terminals here: " << std::strerror(errno);
        ::close(fd);
    }
};

// In the child: report through the terminal itself.
[[maybe_unused]] void say(const std::string& text) { terminal_write("<" + text + ">"); }

// In the child: its process id, for read_job.
[[maybe_unused]] void say_job() { say("job " + std::to_string(::getpid())); }

// In the child: the host started with options at instant pace, "<ready>"
// said, then the code of every key read said, until the program is ended.
[[maybe_unused]] int say_every_key(host_options options = {})
{
    options.speed = host_speed::instant;
    if (host_start(options) != 0)
        return 99;
    say("ready");
    for (;;)
        say(std::to_string(read_key()));
}

} // namespace
} // namespace tesseline
