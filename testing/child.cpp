// testing/child.cpp -- the child's side of a run: the machine put back as at
// a program's start, the program run under a headless host, and the key
// script refilled from the pilot at each wait for input.
// SPDX-License-Identifier: MIT
//
// The conversation, one socket between the two:
//   child -> pilot   'W' (waiting for input) or 'E' (ending), a 4-byte length,
//                    then the screen: 4000 page bytes, the cursor's row and
//                    column (0-based), the key reads (4 bytes), the number of
//                    open windows (2 bytes) and 16 bytes for each, top first
//   pilot -> child   a 4-byte length, then the key script's next bytes
// The pilot closing its end is the end of the keys: the child's next wait
// then ends the program as a key script that ran out does.

#include "testing/testing.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <tesseline/host.h>
#include <tesseline/screen.h>

#include "host/run/run.h"
#include "prim/prim.h"
#include "screen/screen.h"
#include "sys/sys.h"
#include "win/win.h"

namespace tesseline::testing {

// ---- Bytes on the socket --------------------------------------------------------------

// Calls io(done) until size bytes have gone through it, again after a
// signal; false at the end of the stream or an error.
template <class io_call>
static bool all_bytes(std::size_t size, io_call io)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = io(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool write_all(int fd, const std::string& bytes)
{
    // MSG_NOSIGNAL: a pilot gone is an error here, not a SIGPIPE.
    return all_bytes(bytes.size(), [&](std::size_t done) {
        return ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    });
}

// Reads exactly size bytes; false at the end of the stream or an error.
bool read_all(int fd, std::string& bytes, std::size_t size)
{
    bytes.resize(size);
    return all_bytes(size, [&](std::size_t done) { return ::read(fd, bytes.data() + done, size - done); });
}

void put_number(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t number_at(const std::string& in, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

// ---- The child's side ---------------------------------------------------------------

static int child_socket = -1;

// The screen as it stands, in the conversation's form.
static std::string screen_message(char kind)
{
    std::string body(reinterpret_cast<const char*>(video_page()), 4000);
    int row = 0, col = 0;
    read_cursor(row, col);
    body += static_cast<char>(row & 0xFF);
    body += static_cast<char>(col & 0xFF);
    put_number(body, static_cast<std::uint32_t>(run_key_reads()), 4);
    std::string windows;
    int count = 0;
    for (std::int16_t id = top_window; id >= 0 && count < max_windows; id = window_table[id].below, ++count) {
        const window_slot& w = window_table[id];
        for (const int value : {int{id}, int{w.top_row}, int{w.left_col}, int{w.bottom_row}, int{w.right_col},
                                w.attribute & 0xFF, int{w.cursor_row}, int{w.cursor_col}})
            put_number(windows, static_cast<std::uint32_t>(value & 0xFFFF), 2);
    }
    put_number(body, static_cast<std::uint32_t>(count), 2);
    body += windows;
    std::string message(1, kind);
    put_number(message, static_cast<std::uint32_t>(body.size()), 4);
    return message + body;
}

// The key script ran out: the pilot is shown the screen and gives the next keys.
static bool refill_from_pilot(std::string& script)
{
    if (child_socket < 0 || !write_all(child_socket, screen_message('W')))
        return false;
    std::string length, keys;
    // The end of the keys: the socket stays open for the last screen.
    if (!read_all(child_socket, length, 4) || !read_all(child_socket, keys, number_at(length, 0, 4)))
        return false;
    script += keys;
    return true;
}

// Whatever way the program leaves through exit (a return from main, exit(),
// the host's endings), the pilot gets the last screen.
static void report_ending()
{
    if (child_socket >= 0)
        write_all(child_socket, screen_message('E'));
}

// The program's body behind a noexcept wall: an exception it does not catch
// ends the child as it ends a program (std::terminate, its message, abort),
// never unwinding into the test that forked it.
static int run_body(const std::function<int(int, char**)>& body, int argc, char** argv) noexcept
{
    return body(argc, argv);
}

[[noreturn]] void run_child(int socket, const std::function<int(int, char**)>& body, bool start_host,
                                   std::vector<std::string> args)
{
    child_socket = socket;
    // A session of its own, without the test's controlling terminal: a
    // program that asks for a terminal all the same is told there is none,
    // and never takes over the one the tests were started from.
    ::setsid();
    // The signals as a program finds them at its start: a test framework's
    // crash handlers (doctest's, say) are the test's, not the program's.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD})
        std::signal(sig, SIG_DFL);
    // The machine as at a program's start, whatever the test did before.
    fail_allocation(0);
    reset_windows();
    reset_primitives();
    reset_screen();
    set_script_refill(refill_from_pilot);
    std::atexit(report_ending);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    if (!start_host)
        std::exit(run_body(body, argc, argv.data()));
    host_options options;
    options.program_name = args[0];
    if (const auto end = host_parse_options(argc, argv.data(), options))
        std::exit(*end);
    options.use_terminal = false;
    if (const int status = host_start(options))
        std::exit(status);
    int status = 0;
    {
        host_guard guard;
        status = run_body(body, argc, argv.data());
    }
    std::exit(status);
}

} // namespace tesseline::testing
