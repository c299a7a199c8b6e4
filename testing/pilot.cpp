// testing/pilot.cpp -- the pilot's side of a run: the child forked and
// waited for, its screens at each wait, the input given to it, its ending.
// SPDX-License-Identifier: MIT

#include "testing/testing.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include <tesseline/face.h>

namespace tesseline::testing {

// ---- The pilot's side -----------------------------------------------------------------

// A file for what the child writes on a standard stream: unlinked at once,
// read back through the descriptor.
static int scratch_file()
{
    // An unset TMPDIR and an empty one both fall back to /tmp.
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/tesseline-pilot-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd >= 0)
        ::unlink(path.c_str());
    return fd;
}

// Reads with pread at an offset of its own: the child's writes move the file position this
// descriptor shares with it, so a plain read would start at the end of the text.
static std::string file_text(int fd)
{
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// The -1 marks the descriptor as closed, so finish() and the destructor can both call this without
// closing a number that has since been reused.
static void close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

pilot::pilot(main_function program_main, run_options options)
{
    // Set before start_child, which already waits under this limit for the first screen.
    time_limit_ = options.time_limit;
    std::vector<std::string> args{options.program_name, "--keys", ""};
    args.insert(args.end(), options.args.begin(), options.args.end());
    // With false, run_child starts no host: the program's own main gets the arguments and does
    // that itself.
    start_child([&](int argc, char** argv) { return program_main(argc, argv); }, false, args);
}

pilot pilot::run(std::function<int()> body, run_options options)
{
    pilot made;
    made.time_limit_ = options.time_limit;
    std::vector<std::string> args{options.program_name, "--keys", ""};
    args.insert(args.end(), options.args.begin(), options.args.end());
    // With true, run_child parses these arguments and holds the host open around the body, which
    // takes none of them.
    made.start_child([&](int, char**) { return body(); }, true, args);
    return made;
}

// Returns once the child waits for input or has ended. A failure to start is recorded as an ending
// with status 1, so later input calls do nothing.
void pilot::start_child(const std::function<int(int, char**)>& body, bool start_host,
                        const std::vector<std::string>& args)
{
    int sockets[2];
    error_file_ = scratch_file();
    output_file_ = scratch_file();
    if (error_file_ < 0 || output_file_ < 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        ending_ = {true, 1, std::string("the test kit cannot start a run: ") + std::strerror(errno), ""};
        return;
    }
    // What stdio holds would otherwise be written twice, by both processes.
    std::fflush(nullptr);
    // From here there are two processes; the child's branch ends in run_child, which never
    // returns, so only the parent reaches the code after it.
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(sockets[0]);
        ::close(sockets[1]);
        ending_ = {true, 1, std::string("the test kit cannot fork: ") + std::strerror(errno), ""};
        return;
    }
    if (pid == 0) {
        ::close(sockets[0]);
        ::dup2(output_file_, 1);
        ::dup2(error_file_, 2);
        run_child(sockets[1], body, start_host, args);
    }
    ::close(sockets[1]);
    // The parent's copy of the child's socket end is closed by now; held open, it would keep the
    // end of the stream from showing when the child goes.
    child_ = pid;
    socket_ = sockets[0];
    wait_for_program();
}

// The swap hands this object's initial members to other, so those must already mean no child and
// no open descriptors.
pilot::pilot(pilot&& other) noexcept { *this = std::move(other); }

// A run already held here goes to other and is killed when other is destroyed, not at the
// assignment.
pilot& pilot::operator=(pilot&& other) noexcept
{
    if (this != &other) {
        std::swap(child_, other.child_);
        std::swap(socket_, other.socket_);
        std::swap(error_file_, other.error_file_);
        std::swap(output_file_, other.output_file_);
        std::swap(time_limit_, other.time_limit_);
        std::swap(screens_, other.screens_);
        std::swap(ending_, other.ending_);
        std::swap(failures_, other.failures_);
    }
    return *this;
}

pilot::~pilot()
{
    // A child still here may be blocked waiting for keys, so it is killed, not waited out; waitpid
    // then reaps it. After finish() child_ is -1 and this is skipped.
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
    close_fd(socket_);
    close_fd(error_file_);
    close_fd(output_file_);
}

// The screen of a message's body; false for one too short.
static bool screen_of(const std::string& body, screen_state& screen)
{
    // 4000 page bytes, 2 for the cursor, 4 for the key reads and 2 for the window count make 4008;
    // with two windows the body must be exactly 4040 bytes.
    if (body.size() < 4008)
        return false;
    screen.page = body.substr(0, 4000);
    screen.cursor_row = static_cast<unsigned char>(body[4000]) + 1;
    screen.cursor_col = static_cast<unsigned char>(body[4001]) + 1;
    screen.key_reads = static_cast<long>(number_at(body, 4002, 4));
    const std::size_t count = number_at(body, 4006, 2);
    if (body.size() != 4008 + count * 16)
        return false;
    screen.windows.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 4008 + i * 16;
        const auto field = [&](int k) {
            // The cast through 16 signed bits brings negative values back: FFFFh reads as -1, not
            // 65535.
            return static_cast<int>(static_cast<std::int16_t>(number_at(body, at + static_cast<std::size_t>(k) * 2, 2)));
        };
        screen.windows.push_back({field(0), field(1), field(2), field(3), field(4), field(5), field(6), field(7)});
    }
    return true;
}

// The next message, within the time limit: 'W' or 'E' with the body, 0 at
// the end of the stream, 't' when the time ran out.
static char next_message(int fd, double seconds, std::string& body)
{
    pollfd look{fd, POLLIN, 0};
    // Capped at a day, so the milliseconds fit an int; zero or less looks once without waiting.
    const int ms = seconds <= 0 ? 0 : seconds > 86400 ? 86400'000 : static_cast<int>(seconds * 1000);
    // Fixed once, so a poll restarted after a signal waits only for the time left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        const int n = ::poll(&look, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return 't';
        break;
    }
    std::string head;
    // A closed stream also wakes poll; the read then fails and gives 0.
    if (!read_all(fd, head, 5) || !read_all(fd, body, number_at(head, 1, 4)))
        return 0;
    return head[0];
}

// Every start and every input ends here: a 'W' leaves the child blocked until the next input,
// anything else leads to finish().
void pilot::wait_for_program()
{
    if (child_ <= 0)
        return;
    std::string body;
    const char kind = next_message(socket_, time_limit_, body);
    screen_state screen;
    if ((kind == 'W' || kind == 'E') && screen_of(body, screen))
        screens_.push_back(screen);
    if (kind == 'W')
        return;
    // The kill comes before finish(), whose waitpid would otherwise block on a program still
    // running.
    if (kind == 't') {
        ::kill(child_, SIGKILL);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", time_limit_);
        finish("the program went on for more than " + std::string(seconds) +
               " s without waiting for input, and was stopped\n");
        return;
    }
    // The end: the child closes the socket as it goes.
    while (next_message(socket_, time_limit_, body) == 'E') {
    }
    finish("");
}

void pilot::finish(const std::string& note)
{
    // Reaped before the files are read, so that all the child wrote is in them.
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    close_fd(socket_);
    ending_.ended = true;
    // A signal's death is given as a shell gives it: SIGABRT, 6, becomes 134.
    ending_.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    ending_.message = file_text(error_file_) + note;
    ending_.output = file_text(output_file_);
    close_fd(error_file_);
    close_fd(output_file_);
}

const screen_state& pilot::screen() const
{
    static const screen_state none;
    // The reference lasts only until the next input, since a new screen may move the vector's
    // storage.
    return screens_.empty() ? none : screens_.back();
}

// ---- Input -------------------------------------------------------------------------

void pilot::give(const std::string& bytes)
{
    if (ending_.ended || child_ <= 0)
        return;
    std::string message;
    // The length goes first, low byte first: three bytes of keys are sent as 03 00 00 00 and then
    // the keys.
    put_number(message, static_cast<std::uint32_t>(bytes.size()), 4);
    write_all(socket_, message + bytes);
    wait_for_program();
}

pilot& pilot::press(std::string_view key_name)
{
    const int key = key_named(key_name);
    if (key == 0) {
        // A bad name is noted and nothing is sent, so the program stays at the same wait.
        failures_ += "no key is named \"" + std::string(key_name) + "\"\n";
        return *this;
    }
    give(key_bytes(key));
    return *this;
}

pilot& pilot::press(int key)
{
    const std::string bytes = key_bytes(key);
    if (bytes.empty()) {
        failures_ += "no key has the value " + std::to_string(key) + "\n";
        return *this;
    }
    give(bytes);
    return *this;
}

pilot& pilot::type(std::string_view utf8)
{
    give(face::to_cp437(utf8));
    return *this;
}

pilot& pilot::send(std::string_view script_bytes)
{
    give(std::string(script_bytes));
    return *this;
}

pilot& pilot::click(int row, int col, int button, int modifiers)
{
    // Press and release go in one message, so the program has both before it can ask for more.
    give(mouse_press_bytes(row, col, button, modifiers) + mouse_release_bytes(row, col, button, modifiers));
    return *this;
}

pilot& pilot::drag(int from_row, int from_col, int to_row, int to_col, int button, int modifiers)
{
    // Cell by cell along the longer way, as a hand moves the pointer.
    std::string bytes = mouse_press_bytes(from_row, from_col, button, modifiers);
    // From (1,1) to (3,5) takes 4 steps, through (1,2), (2,3), (2,4) and (3,5). A drag within one
    // cell has 0 steps, so the loop and its division are skipped.
    const int steps = std::max(std::abs(to_row - from_row), std::abs(to_col - from_col));
    for (int i = 1; i <= steps; ++i)
        bytes += mouse_move_bytes(from_row + (to_row - from_row) * i / steps,
                                  from_col + (to_col - from_col) * i / steps, true, button, modifiers);
    give(bytes + mouse_release_bytes(to_row, to_col, button, modifiers));
    return *this;
}

pilot& pilot::wheel(int row, int col, bool up)
{
    give(mouse_wheel_bytes(row, col, up));
    return *this;
}

// Shuts only the sending half: the child's next refill reads the end of the stream, while its last
// screen can still come back.
pilot& pilot::close_keys()
{
    if (ending_.ended || child_ <= 0)
        return *this;
    ::shutdown(socket_, SHUT_WR);
    wait_for_program();
    return *this;
}

} // namespace tesseline::testing
